// Screenshots of the shell's screens and popups for a person to look at. Runs
// only when THOLA_SHELL_SHOTS names a folder (it needs the offscreen renderer).
#include <cstdlib>

#include "game_harness.h"
#include "lobby/rate_us.h"
#include "screens/alert_ui.h"

namespace {

// Plays the shell through two launches with scripted taps and saves a PNG at chosen moments;
// nothing is compared, so a run proves only that the steps can be carried out. The body sets the
// folder before the first shot, as shot builds its path from it. Each step starts from the screen
// the one before left open, so a step added or removed must leave the same screen for the next.
class ShellLook : public GameHarness {
 protected:
  void startOffscreen() {
    Start how;
    how.seed = 5;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    start(how);
  }
  void shot(const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); }

  std::filesystem::path folder;
};

TEST_F(ShellLook, Screenshots) {
  const char* env = std::getenv("THOLA_SHELL_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_SHELL_SHOTS to a folder to take them";
  folder = env;

  startOffscreen();
  run("wait 0.5");
  shot("splash_first");
  run("wait 1.7");
  shot("splash_first_loading");
  run("until-screen Dashboard 10\nwait 0.6");
  shot("lobby");
  gs().ShowCustomToastMessage(2500, 0);
  run("wait 0.5");
  shot("lobby_toast");
  run("wait 3");
  run("tap gcancel\nwait 0.5");  // the first lobby's sign-in prompt, declined
  run("tap private\nwait 0.6");
  shot("private");
  run("tap seats4\nwait 0.6\nslide bootSlider 4");
  shot("private_boot");
  run("back\nwait 0.6\nback\nwait 0.6\ntap publicTables\nwait 1.2");
  shot("public");
  run("tap table7\nwait 0.6");
  shot("alert_ok");
  run("tap ok\nwait 0.5\nback\nwait 0.6\ntap settings\nwait 0.6");
  shot("settings");
  run("tap help\nwait 0.6");
  shot("rules_1");
  // Page 1 is already taken above, so four taps on next give rules_2 to rules_5.
  for (int page = 2; page <= 5; ++page) {
    run("tap next\nwait 0.3");
    shot("rules_" + std::to_string(page));
  }
  run("back\nwait 0.6\nback\nwait 0.6");
  gs().rateUsPrefeb(PopupParent(scene()));
  run("wait 0.6\ntap star2\nwait 0.1");
  shot("rateus_3");
  // Ends the first launch, so that the splash shot below comes from a later one.
  run("tap close\nwait 0.5\npause\nquit");

  startOffscreen();
  run("wait 1.2");
  shot("splash_later");
  run("until-screen Dashboard 10\nwait 1");
  run("tap playNow\nuntil-screen Playing 10\nwait 3\nback\nwait 0.7");
  shot("alert_exit_table");
}

}  // namespace
