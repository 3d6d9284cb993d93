// Screenshots of the match screen's states for a person to look at. Runs only
// when THOLA_MATCH_SHOTS names a folder (it needs the offscreen renderer).
#include <cstdlib>

#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "match/back_to_lobby.h"
#include "cards/trick_rules.h"
#include "match_harness.h"

namespace {

// Plays matches on an offscreen renderer and saves a picture at chosen moments. The seed, the
// clock and the data folder are set by the test, and the game is offline and silent, so the same
// moments come up again in each run. The tests step frame by frame, watch the engine's state for
// the moment they want, and throw the human's cards in between so that the match moves on. Nothing
// compares the pictures; a test fails only when a wait or a command does.
class MatchLook : public MatchHarness {
 protected:
  // The offscreen game at a table of its own, or false when no folder was named.
  bool startLook(int32_t seats, Varient mode, int64_t boot, uint64_t seed) {
    const char* folder = std::getenv("THOLA_MATCH_SHOTS");
    if (!folder) return false;
    shots = folder;
    // A caller may go through several tables, so the game of the previous one is taken down before
    // its replacement is built on the same data folder.
    stop();
    platform::PlatformOptions options;
    options.backend = platform::PlatformOptions::Backend::Offscreen;
    options.dataDir = data.path();
    options.seed = seed;
    options.now = "2026-03-14 09:00:00";
    options.offline = true;
    options.assetsDir = THOLA_ASSETS_DIR;
    options.sound = false;
    options.quietLog = true;
    platform::testing::useShotsSize(options);
    app = std::make_unique<GameApp>(options);
    // The runner works on the game it is given, so it has to be created after the new app.
    runner = std::make_unique<ScriptRunner>(*app, out, err);
    run("until-screen Dashboard 10");
    gs().numOfPlayer = seats;
    gs().Mode = mode;
    gs()._tableInfo.boot_amount = boot;
    LoadGameWithTableInfo(gs());
    run("until-screen Playing 10");
    return true;
  }
  void shot(const std::string& name) {
    // One more frame, so that the picture shows the current state and not the one drawn before the
    // last change.
    frame();
    plat().screenshot(shots / (name + ".png"));
  }
  std::filesystem::path shots;
};

TEST_F(MatchLook, Screenshots) {
  const char* folder = std::getenv("THOLA_MATCH_SHOTS");
  if (!folder) GTEST_SKIP() << "set THOLA_MATCH_SHOTS to a folder to take them";
  // This local path hides the harness's output stream of the same name, which is why the runner
  // below is given this->out.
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
  platform::testing::useShotsSize(options);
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
  // The frame limit ends the loop even if the match never finishes.
  for (int guard = 0; guard < 20000 && !match_driver::Finished(); ++guard) {
    // The badge grows into place, so a scale above 0.99 means it has all but settled. The short
    // wait that follows lets the Thola card's copy appear beside it.
    if (!tholaShot && engine().TholaImage->active() && engine().TholaImage->scale().x > 0.99f) {
      advance(0.35);
      shot("thola");
      tholaShot = true;
    }
    if (match_driver::HumanMayThrow()) {
      // Three resolved tricks give the history popups something to show, and a trick under way
      // puts cards on the table.
      if (!popupsShot && engine().tricksResolved() >= 3 && !engine().state.trickCards.empty()) {
        popupsShot = true;
        CardCell* first = match_driver::FirstPlayable();
        // One click raises the card without throwing it, so the picture has a lifted card and it
        // is still the human's turn.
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
        // Cancel keeps the match alive; the loop still has to play it through to the winner popup.
        run("tap cancel\nwait 0.5");
      }
      // The playable card is looked up afresh here, and frames are run through the callback so
      // that the game sees two separate taps.
      match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
    }
    frame();
  }
  advance(1.2);
  shot("winner");
}

// Every table size at the deal and at the first turn, a human pick-up, and the
// settings popup over the table.
TEST_F(MatchLook, SeatsDealAndPickUp) {
  struct Table {
    int32_t seats;
    Varient mode;
  };
  const Table tables[] = {{3, Varient::Pro}, {4, Varient::Classic}, {5, Varient::Challenging}, {6, Varient::Classic}};
  bool pickedUp = false;
  for (const Table& t : tables) {
    if (!startLook(t.seats, t.mode, 1000, 11)) GTEST_SKIP() << "set THOLA_MATCH_SHOTS to a folder to take them";
    const std::string n = std::to_string(t.seats);
    // More than two cards per seat must be out while the deal is still running. With three seats
    // that means from the seventh card on, so the picture shows hands filling up.
    ASSERT_TRUE(until([this] { return engine().dealing() && engine().totalcard_dist > 2 * engine().state.numOfPlayer(); }));
    shot("deal_" + n);
    ASSERT_TRUE(untilMyTurn());
    shot("table_" + n);
    if (t.seats == 4) {
      match().OnHeaderButtonClick("settings");
      advance(0.8);
      shot("settings");
      run("back\nwait 0.6");
    }
    // Play on until the human picks up a trick, once over all tables.
    bool pending = false;
    // Once a pick-up has been caught, this loop is skipped for the remaining tables, which then
    // give just their deal and first-turn pictures.
    for (int guard = 0; !pickedUp && guard < 20000 && !match_driver::Finished(); ++guard) {
      if (engine().isThola() && !engine().state.trickCards.empty() &&
          rules::GetHandWinnerIndex(engine().state) == 0)
        pending = true;
      // The human was noted as the trick's taker while the Thola was showing. When the Thola ends
      // the cards start to move, and 0.45 seconds later they are caught on their way.
      if (pending && !engine().isThola()) {
        advance(0.45);
        shot("pickup");
        pickedUp = true;
        break;
      }
      if (match_driver::HumanMayThrow())
        match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
      frame();
    }
  }
}

}  // namespace
