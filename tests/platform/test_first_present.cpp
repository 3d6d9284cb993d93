// Work the first frame does not need waits until that frame is drawn and
// presented: it runs once, at the end of that frame, and what is asked for
// later runs at the end of the next one. A window's sound device opens then.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

TEST(FirstPresent, WaitingWorkRunsOnceTheFirstFrameIsDrawn) {
  testing::TempFolder folder;
  Platform platform(testing::offscreenOptions(folder.path()));
  std::vector<uint64_t> framesDrawnWhenRun;
  platform.afterFirstPresent([&] { framesDrawnWhenRun.push_back(platform.renderer().framesDrawn()); });
  EXPECT_FALSE(platform.firstPresented());
  EXPECT_TRUE(framesDrawnWhenRun.empty()) << "nothing runs before a frame";
  platform.step();
  EXPECT_TRUE(platform.firstPresented());
  EXPECT_EQ(framesDrawnWhenRun, (std::vector<uint64_t>{1})) << "after the first frame's drawing";
  // Asked for later: at the end of the next frame, once.
  platform.afterFirstPresent([&] { framesDrawnWhenRun.push_back(100 + platform.frameStats().frames); });
  platform.step();
  platform.step();
  EXPECT_EQ(framesDrawnWhenRun, (std::vector<uint64_t>{1, 102}));
}

TEST(FirstPresent, AWindowOpensItsSoundDeviceAfterItsFirstFrame) {
  // Under SDL's dummy video driver (the test environment's) a window is real enough.
  testing::TempFolder folder;
  PlatformOptions options = testing::offscreenOptions(folder.path());
  options.backend = PlatformOptions::Backend::Window;
  options.sound = true;
  Platform platform(options);
  if (platform.noDisplay() || platform.options().backend != PlatformOptions::Backend::Window)
    GTEST_SKIP() << "no window here (SDL_VIDEODRIVER=dummy makes one)";
  EXPECT_FALSE(platform.log().contains("sound:")) << "the device waits for the first frame";
  EXPECT_FALSE(platform.audio().audible());
  platform.step();
  EXPECT_TRUE(platform.audio().audible() || platform.log().contains("sound:"))
      << "opened (or found missing) right after it";
}

}  // namespace
}  // namespace platform
