// The lobby's decorations: Rotate turns at speed x 100 degrees a second and
// costs nothing while disabled; ShineAnimation sweeps now and then and not
// at all when stopped; both die with their element.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "lobby/dashboard.h"
#include "lobby/rotate.h"
#include "lobby/shine.h"
#include "platform/scheduler.h"

namespace {

using DecorTest = GameHarness;

TEST_F(DecorTest, RotateTurnsBySpeedAndStopsWhenDisabled) {
  startInLobby();
  auto& target = Dashboard::Inst->dashboardPrefebUI->add<platform::Element>("spinMe");
  auto& turn = Rotate::Attach(target, 0.5f);
  advance(2.0);
  EXPECT_NEAR(target.rotation(), 100.0f, 2.0f);  // 50 degrees a second
  const size_t tasks = plat().scheduler().taskCount();
  turn.setEnabled(false);
  EXPECT_EQ(plat().scheduler().taskCount(), tasks - 1);
  const float stopped = target.rotation();
  advance(1.0);
  EXPECT_FLOAT_EQ(target.rotation(), stopped);
  // Stepping less often turns as far.
  auto& other = Dashboard::Inst->dashboardPrefebUI->add<platform::Element>("spinSlow");
  Rotate::Attach(other, 1.0f, 0.1);
  advance(1.0);
  EXPECT_NEAR(other.rotation(), 100.0f, 10.5f);
}

TEST_F(DecorTest, ShineSweepsNowAndThenUnlessStopped) {
  startInLobby();
  auto& target = Dashboard::Inst->dashboardPrefebUI->add<platform::Element>("shineMe");
  target.setSize({200, 60});
  auto& shine = ShineAnimation::Attach(target);
  advance(1.9);
  EXPECT_EQ(shine.sweeps(), 0);  // the first comes after 2 to 5 s
  advance(3.2);
  EXPECT_EQ(shine.sweeps(), 1);
  advance(30);
  EXPECT_GE(shine.sweeps(), 6);  // one every 3 to 5 s after the sweep
  EXPECT_LE(shine.sweeps(), 10);
  const int sweeps = shine.sweeps();
  shine.stopShine = true;
  advance(20);
  EXPECT_EQ(shine.sweeps(), sweeps);
  // Gone with its element, mid-sweep or not.
  shine.stopShine = false;
  advance(6);
  target.destroy();
  advance(6);
}

}  // namespace
