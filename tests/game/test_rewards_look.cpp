// Screenshots of the rewards screens for a person to look at: the level-up
// screen, both quest tabs, and Hi-Lo at stake entry, calling, a loss and a
// win. Runs only when THOLA_REWARDS_SHOTS names a folder (offscreen renderer).
#include <algorithm>
#include <cstdlib>

#include "game_harness.h"
#include "progression/level_manager.h"
#include "progression/ui/hilo_game_script.h"
#include "screens/alert_ui.h"

namespace {

class RewardsLook : public GameHarness {
 protected:
  void startOffscreen() {
    Start how;
    how.seed = 5;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    startInLobby(how);
    run("wait 1");
  }
  void shot(const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); }
  void open(const GS::Template& popup) {
    popup(PopupParent(scene()));
    run("wait 0.7");
  }
  std::filesystem::path folder;
};

TEST_F(RewardsLook, Screenshots) {
  const char* env = std::getenv("THOLA_REWARDS_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_REWARDS_SHOTS to a folder to take them";
  folder = env;

  startOffscreen();
  gs().CurrentLevelChips = 20000;
  app->levels().UpdateLevelChips(1000);
  app->levels().displayLevelUpScreen();
  run("wait 0.7");
  shot("level_up");
  run("tap collect\nwait 0.5");
  shot("level_up_collected");
  run("wait 5");

  auto& daily = gs().DailyQuests;
  daily[0].AchievedValue = 30;
  daily[1].AchievedValue = 12;
  daily[3].AchievedValue = 10;
  daily[3].isCompleted = true;
  daily[5].AchievedValue = 23500;
  gs().mileStoneQuests[0].AchievedValue = 17;
  gs().mileStoneQuests[5].AchievedValue = 100000;
  open(gs().QuestPopup);
  shot("quests_daily");
  run("tap milestone\nwait 0.2");
  shot("quests_milestone");
  run("tap close\nwait 0.7");

  open(gs().HiLoGamePrefeb);
  shot("hilo_bet");
  run("tap stake\ntype 2500\ntap start\nwait 0.7");
  shot("hilo_call");
  // Call right by peeking at the next draw is not possible; call by the odds.
  for (int i = 0; i < 5; ++i) {
    const platform::Json s = state();
    if (s["hilo"]["stage"] != "call") break;
    const std::string card = s["hilo"]["card"];
    const int value = std::stoi(card.substr(2));
    run(std::string("tap ") + (value >= 8 ? "high" : "low") + "\nwait 0.8");
    if (i == 0) shot("hilo_flip");
    run("wait 0.8");
  }
  shot(state()["hilo"]["stage"] == "lost" ? "hilo_lost" : "hilo_end");
  run("tap close\nwait 0.7");

  // A sure win on a deck of a two and an ace.
  auto face = [&](const char* name) {
    return *std::find_if(gs().cardFacePictures().begin(), gs().cardFacePictures().end(),
                         [&](const PictureRef& p) { return p && p->name() == name; });
  };
  gs().OneDeckCard = {face("S-2"), face("L-14"), face("K-5")};
  open(gs().HiLoGamePrefeb);
  run("tap stake\ntype 1000\ntap start\nwait 0.7");
  for (int i = 0; i < 5; ++i) {
    const bool ace = state()["hilo"]["card"] == "L-14";
    run(std::string("tap ") + (ace ? "high" : "low") + "\nwait 1.6");
  }
  shot("hilo_won");
}

}  // namespace
