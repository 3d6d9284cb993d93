// A tap that wakes a still window carries the moment it came: a card tapped
// once, then again seconds later on a still table, is two taps and no double tap.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "offscreen_options.h"
#include "platform/element.h"
#include "platform/loop_clock.h"
#include "platform/platform.h"
#include "test_temp_folder.h"

namespace platform::testing {
namespace {

void pushFinger(Uint32 type) {
  SDL_Event f{};
  f.type = type;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 0;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  SDL_PushEvent(&f);
}

void pushTap() {
  pushFinger(SDL_FINGERDOWN);
  pushFinger(SDL_FINGERUP);
}

// Time passes only in waits; the player taps once a still wait has lasted `rest`.
class RestingPlayerClock final : public LoopClock {
 public:
  double now() override { return t; }
  bool waitEvent(double seconds) override {
    const bool still = seconds < 0 || seconds > rest;
    if (still && tapsLeft > 0) {
      t += rest;
      --tapsLeft;
      pushTap();
      return true;
    }
    t += seconds < 0 ? 60.0 : seconds;
    return false;
  }
  double t = 50.0;
  double rest = 2.0;
  int tapsLeft = 1;
};

TEST(WindowTapTime, ATapAfterAStillRestIsStampedWhenItCame) {
  TempFolder folder;
  PlatformOptions options = offscreenOptions(folder.path());
  options.backend = PlatformOptions::Backend::Window;
  Platform platform(options);
  if (platform.noDisplay() || platform.options().backend != PlatformOptions::Backend::Window)
    GTEST_SKIP() << "no window here (SDL_VIDEODRIVER=dummy makes one)";
  auto clockOwned = std::make_unique<RestingPlayerClock>();
  RestingPlayerClock& clock = *clockOwned;
  platform.setLoopClock(std::move(clockOwned));
  auto& pad = platform.scene().root().add<Element>("pad");
  pad.setSize({1280, 720});
  std::vector<double> stamps;
  pad.setOnTap([&](const PointerEvent& ev) { stamps.push_back(ev.time); });

  platform.step();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  pushTap();  // the first tap comes at once, the second after a still rest
  platform.runLoop([&] { return stamps.size() < 2 && platform.scheduler().realTime() < 30; });
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NEAR(stamps[1] - stamps[0], clock.rest, 2 * Platform::kFrameSeconds);
}

}  // namespace
}  // namespace platform::testing
