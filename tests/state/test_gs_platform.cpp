// GS on the real platform object in headless mode: the start-up reaches the
// platform's store, toasts and screens, and a save survives a new platform.
#include <gtest/gtest.h>

#include "../platform/test_temp_folder.h"
#include "platform/platform.h"
#include "platform/prefs.h"
#include "state/gs.h"

namespace {

platform::PlatformOptions headless(const std::filesystem::path& dataDir) {
  platform::PlatformOptions options;
  options.backend = platform::PlatformOptions::Backend::Headless;
  options.dataDir = dataDir;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.seed = 1;
  options.now = "2026-05-01 08:00:00";
  options.offline = true;
  options.sound = false;
  options.quietLog = true;
  return options;
}

TEST(GSOnPlatform, StartsSavesAndComesBack) {
  platform::testing::TempFolder data;
  {
    platform::Platform platform(headless(data.path()));
    GS gs(platform);
    EXPECT_EQ(gs._profileInfo.myInfo->chip, 100000);
    EXPECT_FALSE(gs._profileInfo.RoboPlayerDetails.empty());
    EXPECT_EQ(gs.dataFolder(), platform.dataDir());
    gs.ShowCustomToastMessage(500, 0.5f);
    platform.advance(1.0);
    gs._profileInfo.myInfo->chip = 4242;
    gs.OnApplicationPause(true);
  }
  platform::Platform platform(headless(data.path()));
  GS gs(platform);
  EXPECT_EQ(gs._profileInfo.myInfo->chip, 4242);
  EXPECT_TRUE(platform.prefs().hasKey("playerInfo"));
}

}  // namespace
