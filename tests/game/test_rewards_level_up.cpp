// The level-up screen in the real game: it offers the completed level's number
// and bonus, one collect credits it once (saved at once, 10 % of it counted as
// level chips), and the screen closes by itself once the coins have landed.
#include "rewards_harness.h"
#include "progression/level_manager.h"
#include "progression/ui/level_up_popup.h"
#include "screens/ui_kit.h"

namespace {

class LevelUpScreen : public RewardsHarness {
 protected:
  // Level 1 at 20,000 of 21,000: a boot of 1000 completes it.
  void completeLevelOne() {
    gs().CurrentLevelChips = 20000;
    app->levels().UpdateLevelChips(1000);
    ASSERT_EQ(gs().currentLevel, 2);
    ASSERT_TRUE(app->levels().isLevelUp);
  }
};

TEST_F(LevelUpScreen, CollectCreditsTheCompletedLevelsBonusOnce) {
  startInLobby();
  completeLevelOne();
  app->levels().displayLevelUpScreen();
  run("wait 0.6");
  ASSERT_TRUE(popupOpen("LevelUpPopup"));
  EXPECT_FALSE(app->levels().isLevelUp);
  EXPECT_EQ(LevelUpPopup::Inst->LevelText->text(), "1");
  EXPECT_EQ(LevelUpPopup::Inst->chipsText->text(), "1,000");
  const int64_t before = chips();
  run("tap collect");
  EXPECT_EQ(chips(), before + 1000);
  // Taken at once: the button says so and dims, though the popup waits for the coins.
  EXPECT_EQ(ui::ButtonLabel(*LevelUpPopup::Inst->collectBtn)->text(), "COLLECTED");
  EXPECT_LT(LevelUpPopup::Inst->collectBtn->opacity(), 0.6f);
  EXPECT_EQ(gs().CurrentLevelChips, 100);
  // Spent while the coins fly: neither the button nor a second call credits again.
  EXPECT_NE(line("tap collect"), "");
  LevelUpPopup::Inst->onCollect();
  run("back");
  EXPECT_EQ(chips(), before + 1000);
  EXPECT_TRUE(popupOpen("LevelUpPopup"));  // stays up until the coins have landed
  run("wait 5");
  EXPECT_FALSE(popupOpen("LevelUpPopup"));
  EXPECT_EQ(LevelUpPopup::Inst, nullptr);
  stop();
  start();
  EXPECT_EQ(chips(), before + 1000);
  EXPECT_EQ(gs().currentLevel, 2);
  EXPECT_EQ(gs().CurrentLevelChips, 100);
}

TEST_F(LevelUpScreen, ACollectTheDiskRefusesKeepsTheBonusOwed) {
  startInLobby();
  completeLevelOne();
  gs().SaveData();
  app->levels().displayLevelUpScreen();
  run("wait 0.6");
  const int64_t before = chips();
  const auto blocker = data.path() / "prefs.json.tmp";
  std::filesystem::create_directories(blocker);  // every save fails now
  run("tap collect\nwait 1");
  EXPECT_EQ(chips(), before);
  EXPECT_FALSE(popupOpen("LevelUpPopup"));
  EXPECT_EQ(gs().pendingLevelUp, 1);
  std::filesystem::remove_all(blocker);
  stop();
  startInLobby();
  run("wait 1");
  ASSERT_TRUE(popupOpen("LevelUpPopup"));  // offered again
  run("tap collect\nwait 4");
  EXPECT_EQ(chips(), before + 1000);
}

TEST_F(LevelUpScreen, NothingPendingShowsNothing) {
  startInLobby();
  app->levels().displayLevelUpScreen();
  run("wait 0.6");
  EXPECT_FALSE(popupOpen("LevelUpPopup"));
}

}  // namespace
