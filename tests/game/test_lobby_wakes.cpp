// The resting lobby wakes the machine only for pictures that change: the
// bonus rays and a shine sweep change theirs at the decoration steps, all in
// the same frames, and the countdown once a second; a sweep's start and end
// keep their own times without frames of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game_harness.h"
#include "lobby/dashboard.h"
#include "lobby/decoration_step.h"
#include "lobby/shine.h"
#include "platform/image_element.h"
#include "platform/loop_clock.h"
#include "platform/scheduler.h"

namespace {

using LobbyWakes = GameHarness;

// Time moves while the loop sleeps, and a little while it works.
class SleepCountingClock final : public platform::LoopClock {
 public:
  double now() override { return t += 1e-4; }
  bool waitEvent(double seconds) override {
    if (seconds >= 0 && seconds < platform::Platform::kMaxIdleWait) ++timedWakes;
    t += seconds < 0 ? 60.0 : seconds;
    return false;
  }
  double t = 10.0;
  int timedWakes = 0;
};

bool onAStep(double from, double to) {
  // A decoration step in (from, to].
  return std::floor(to / kDecorationStep + 1e-9) > std::floor(from / kDecorationStep + 1e-9);
}

TEST_F(LobbyWakes, AShineChangesItsPictureOnlyAtTheDecorationStepsAndKeepsItsTimes) {
  startInLobby();
  auto* shine = dynamic_cast<ShineAnimation*>(Dashboard::Inst->dashboardPrefebUI->find("bonus")->find("ShineAnimation"));
  ASSERT_NE(shine, nullptr);
  const platform::Element* band = shine->find("shineBand");
  ASSERT_NE(band, nullptr);
  struct Look {
    bool shown;
    float x, opacity;
    bool operator==(const Look&) const = default;
  };
  const auto look = [&] { return Look{band->active(), band->position().x, band->opacity()}; };
  Look last = look();
  int changes = 0;
  const int sweeps = shine->sweeps();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    const double before = plat().scheduler().gameTime();
    plat().step();
    const Look now = look();
    if (now == last) continue;
    ++changes;
    EXPECT_TRUE(onAStep(before, plat().scheduler().gameTime())) << "a change between steps at " << before;
    last = now;
  }
  EXPECT_GE(shine->sweeps() - sweeps, 3) << "a sweep every 3.7 to 5.7 s";
  EXPECT_GE(changes, 30);
}

TEST_F(LobbyWakes, TheRestingLobbyWakesAtMostSixteenTimesASecond) {
  startInLobby();
  auto clock = std::make_unique<SleepCountingClock>();
  SleepCountingClock& c = *clock;
  plat().setLoopClock(std::move(clock));
  const double seconds = 30;
  const double start = c.t;
  int frames = 0;
  plat().runLoop([&] { return c.t - start < seconds && ++frames < 60 * 60; });
  const double perSecond = c.timedWakes / seconds;
  // The rays' 14.7 steps (the sweeps' share them) and the countdown's tick.
  EXPECT_GT(perSecond, 14.0);
  EXPECT_LE(perSecond, 16.0);
}

}  // namespace
