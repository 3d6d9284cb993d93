// Screenshots of the match screen's states for a person to look at. Runs only
// when THOLA_MATCH_SHOTS names a folder (it needs the offscreen renderer).
#include <cstdlib>

#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "match/back_to_lobby.h"
#include "match_harness.h"

namespace {

class MatchLook : public MatchHarness {};

TEST_F(MatchLook, Screenshots) {
  const char* folder = std::getenv("THOLA_MATCH_SHOTS");
  if (!folder) GTEST_SKIP() << "set THOLA_MATCH_SHOTS to a folder to take them";
  const std::filesystem::path out(folder);
  platform::PlatformOptions options;
  options.backend = platform::PlatformOptions::Backend::Offscreen;
  options.dataDir = data.path();
  options.seed = 5;
  options.now = "2026-03-14 09:00:00";
  options.offline = true;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.sound = false;
  options.quietLog = true;
  app = std::make_unique<GameApp>(options);
  runner = std::make_unique<ScriptRunner>(*app, this->out, err);
  run("until-screen Dashboard 10");
  gs().numOfPlayer = 5;
  gs().Mode = Varient::Classic;
  gs()._tableInfo.boot_amount = 500;
  LoadGameWithTableInfo(gs());
  run("until-screen Playing 10");
  const auto shot = [&](const std::string& name) {
    frame();
    plat().screenshot(out / (name + ".png"));
  };
  bool tholaShot = false;
  bool popupsShot = false;
  for (int guard = 0; guard < 20000 && !match_driver::Finished(); ++guard) {
    if (!tholaShot && engine().TholaImage->active() && engine().TholaImage->scale().x > 0.99f) {
      advance(0.35);
      shot("thola");
      tholaShot = true;
    }
    if (match_driver::HumanMayThrow()) {
      if (!popupsShot && engine().tricksResolved() >= 3 && !engine().state._DeckCardlist.empty()) {
        popupsShot = true;
        CardCell* first = match_driver::FirstPlayable();
        first->OnPointerClick(plat().scheduler().realTime());
        advance(0.3);
        shot("midtrick");
        match().roundHistory().OpenPopup();
        advance(0.6);
        shot("round_history");
        match().roundHistory().onCloseScreen();
        match().cardHistory().OpenPopup();
        advance(0.6);
        shot("card_history");
        match().cardHistory().onCloseScreen();
        advance(0.5);
        match().sideMenu().OpenBackToLobby();
        advance(0.6);
        shot("side_menu");
        match().sideMenu().onCloseScreen();
        advance(0.5);
        match().OpenExitAlert();
        advance(0.7);
        shot("exit_alert");
        run("tap cancel\nwait 0.5");
      }
      match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
    }
    frame();
  }
  advance(1.2);
  shot("winner");
}

}  // namespace
