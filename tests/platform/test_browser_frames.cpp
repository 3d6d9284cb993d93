// A loop someone else drives (a browser calls the game on each of its frames, 60 a
// second): a frame runs only when there is something to do, the time it rested counts in
// full, and a gap the game did not choose (a hidden tab gets no frames) counts kMaxStall.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/image_element.h"
#include "platform/loop_clock.h"
#include "platform/platform.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// The browser's clock: it moves only when the test says a browser frame has passed.
class BrowserClock final : public LoopClock {
 public:
  double now() override { return t; }
  bool waitEvent(double) override { return false; }
  double t = 50.0;
};

class BrowserFrames : public ::testing::Test {
 protected:
  BrowserFrames() {
    platform = std::make_unique<Platform>(testing::offscreenOptions(folder.path()));
    auto c = std::make_unique<BrowserClock>();
    clock = c.get();
    platform->setLoopClock(std::move(c));
    panel = &platform->scene().screenLayer().add<Image>("panel", nullptr, Color{1, 0, 0, 1});
    origin = clock->t;
  }
  // `seconds` of browser frames; the frames the game ran.
  int browse(double seconds) {
    int ran = 0;
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      if (platform->stepRealTime()) ++ran;
      clock->t += kFrame;
    }
    return ran;
  }
  double game() const { return platform->scheduler().time(TimeKind::Game); }

  static constexpr double kFrame = Platform::kFrameSeconds;
  testing::TempFolder folder;
  std::unique_ptr<Platform> platform;
  BrowserClock* clock = nullptr;
  Image* panel = nullptr;
  double origin = 0;
};

TEST_F(BrowserFrames, AStillScreenRunsNoFramesYetItsTimerFiresOnTime) {
  std::vector<double> fired;
  panel->after(2.0, [&] { fired.push_back(clock->t - origin); });
  const int ran = browse(3.0);
  EXPECT_LE(ran, 4) << "frames of a still screen: the first ones, then the timer's";
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 2.0, 1.5 * kFrame) << "the rested time counts in full";
  EXPECT_NEAR(game() + platform->restedFor(), clock->t - origin, 1.5 * kFrame);

  panel->setColor({0, 1, 0, 1});
  EXPECT_EQ(browse(kFrame), 1) << "a change is drawn on the next browser frame";
}

TEST_F(BrowserFrames, WhileSomethingMovesEveryBrowserFrameRunsOne) {
  TweenSpec spec;
  spec.duration = 1.0;
  spec.onStep = [&](float t) { panel->setOpacity(t); };
  panel->tween(spec);
  EXPECT_EQ(browse(0.5), 30);
  EXPECT_NEAR(game(), 0.5, 1e-6);
}

TEST_F(BrowserFrames, AGapWithoutBrowserFramesCountsAsAStallAfterTheRestBeforeIt) {
  browse(1.0);
  const double rested = platform->restedFor();
  const double before = game();
  EXPECT_GT(rested, 0.5);
  clock->t += 30.0;  // the tab hidden: no browser frames at all
  panel->setColor({0, 0, 1, 1});
  ASSERT_TRUE(platform->stepRealTime());
  EXPECT_NEAR(game() - before, rested + kFrame + Platform::kMaxStall, 1e-6);
}

}  // namespace
}  // namespace platform
