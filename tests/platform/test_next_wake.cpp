// What a real-time loop asks before it sleeps: a frame now while something
// changed or animates, else only the next timer, else nothing until an event.
#include <gtest/gtest.h>

#include "platform/image_element.h"
#include "platform/platform.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

TEST(NextWake, AFrameWhileSomethingMovesTheNextTimerWhenStillNothingWhenIdle) {
  testing::TempFolder folder;
  PlatformOptions o = testing::offscreenOptions(folder.path());
  Platform platform(o);
  auto& panel = platform.scene().screenLayer().add<Image>("panel", nullptr, Color{1, 0, 0, 1});
  platform.step();
  Platform::Wake w = platform.nextWake();
  EXPECT_FALSE(w.frame);
  EXPECT_FALSE(w.timerIn) << "nothing moves and nothing is timed";

  panel.after(2.0, [] {});
  w = platform.nextWake();
  EXPECT_FALSE(w.frame);
  ASSERT_TRUE(w.timerIn);
  EXPECT_NEAR(*w.timerIn, 2.0, 1e-6);

  panel.setColor({0, 1, 0, 1});
  EXPECT_TRUE(platform.nextWake().frame) << "a change waits to be drawn";
  platform.step();
  EXPECT_FALSE(platform.nextWake().frame);

  TweenSpec spec;
  spec.duration = 0.5;
  spec.onStep = [&](float t) { panel.setOpacity(t); };
  panel.tween(spec);
  platform.step();
  EXPECT_TRUE(platform.nextWake().frame) << "a tween runs every frame";
  platform.advance(0.6);
  w = platform.nextWake();
  EXPECT_FALSE(w.frame);
  ASSERT_TRUE(w.timerIn) << "the timer is still there";
}

}  // namespace
}  // namespace platform
