// Screenshots of the profile editor, the picture chooser and picker, and the
// leaderboard for a person to look at. Runs only when THOLA_SERVICES_SHOTS
// names a folder (it needs the offscreen renderer).
#include <cstdlib>

#include "../platform/test_temp_folder.h"
#include "game_harness.h"
#include "platform/files.h"
#include "platform/picture.h"

namespace {

// Fixture for the screenshot run. The cloud and the gallery are temporary folders, so the pictures
// and scores on show are those the test puts there. shot() needs folder to be set first.
class ServicesLook : public GameHarness {
 protected:
  void shot(const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); }
  std::filesystem::path folder;
  platform::testing::TempFolder cloud;
  platform::testing::TempFolder pictures;
};

// A sunset of stripes with a round sun: something a player might pick.
void writePhoto(const std::filesystem::path& file, int w, int h) {
  platform::Picture p("photo", w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // t runs from 0 in the top row to just under 1 in the bottom row. Red falls from 250 towards
      // 130, green from 150 towards 50 and blue rises from 60 towards 180, so each channel fits in
      // a byte.
      const float t = static_cast<float>(y) / static_cast<float>(h);
      platform::Rgba8 c{static_cast<uint8_t>(250 - 120 * t), static_cast<uint8_t>(150 - 100 * t),
                        static_cast<uint8_t>(60 + 120 * t), 255};
      const float dx = static_cast<float>(x - w / 2), dy = static_cast<float>(y - h / 2);
      // Compares squared distances, which saves a square root. For h = 320 the limit is 102400 /
      // 10 = 10240, a radius of about 101 pixels.
      if (dx * dx + dy * dy < static_cast<float>(h * h) / 10) c = {255, 226, 120, 255};
      p.setPixel(x, y, c);
    }
  }
  ASSERT_TRUE(platform::writePng(p, file));
}

TEST_F(ServicesLook, Screenshots) {
  const char* env = std::getenv("THOLA_SERVICES_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_SERVICES_SHOTS to a folder to take them";
  folder = env;
  // Set before the game starts, so the picker finds these pictures when it opens.
  setenv("THOLA_PICTURES_DIR", pictures.path().c_str(), 1);
  writePhoto(pictures / "sunset.png", 480, 320);
  writePhoto(pictures / "beach_day.png", 200, 200);
  // Other players already on the board.
  std::filesystem::create_directories(cloud.path() / "leaderboards");
  ASSERT_TRUE(platform::writeFileAtomic(cloud.path() / "leaderboards" / "thola_chips.json", std::string_view(R"({"scores":[
    {"playerId":"p1","name":"Maya","score":48250000},{"playerId":"p2","name":"Rohan","score":12400000},
    {"playerId":"p3","name":"Lucía","score":3100000},{"playerId":"p4","name":"Tom","score":95000},
    {"playerId":"p5","name":"Ines","score":40000}]})")));

  Start how;
  how.seed = 5;
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  how.online = true;
  how.cloudDir = cloud.path();
  startInLobby(how);
  run("wait 1");
  run("tap profile\nwait 0.8");
  shot("profile");
  // The name is not saved until after the shot, so the editor is still open in the picture.
  run("tap editName\ntype Ada\nwait 0.1");
  shot("profile_name_edit");
  run("tap save\ntap picEdit\nwait 0.1");
  shot("profile_chooser");
  run("tap gallery\nwait 0.8");
  shot("picture_picker");
  run("tap file1\nwait 0.8");
  shot("profile_new_picture");
  // The first tap on the leaderboard is made while signed out, to get the sign-in alert; the one
  // after gsign shows the board.
  run("tap close\nwait 0.8\ntap leaderboard\nwait 0.6");
  shot("leaderboard_sign_in_alert");
  run("tap gsign\nwait 2\ntap leaderboard\nwait 1");
  shot("leaderboard");
  // The variable belongs to the whole process and would otherwise stay set for later tests.
  unsetenv("THOLA_PICTURES_DIR");
}

}  // namespace
