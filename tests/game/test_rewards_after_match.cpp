// Rewards earned at a table, collected in the lobby: a quick-play match whose
// boot completes level 1 and the last game of a daily quest. Back in the lobby
// the level-up screen is up (level 1, 1,000 chips), its collect pays once, the
// quest badge shows the quest and its claim pays once.
#include "rewards_harness.h"
#include "progression/level_manager.h"
#include "progression/quest_manager.h"

namespace {

class RewardsAfterMatch : public RewardsHarness {};

TEST_F(RewardsAfterMatch, LevelUpAndDailyQuestAreCollectedOnceBackInTheLobby) {
  startInLobby();
  gs().CurrentLevelChips = 20999;          // one chip short of level 2
  gs().DailyQuests[0].AchievedValue = 29;  // "Play Classic mode 30 times"
  run("tap playNow\nuntil-screen Playing 10\nplay-to-end 600\nwait 3\ntap lobby\nuntil-screen Dashboard 10\nwait 1");
  EXPECT_EQ(gs().currentLevel, 2);
  EXPECT_EQ(gs().DailyQuests[0].AchievedValue, 30);
  ASSERT_TRUE(popupOpen("LevelUpPopup"));
  EXPECT_TRUE(textVisible("1,000"));
  // The badge counts every claimable quest (a win may have completed "Won Chips" too).
  const int32_t claimable = app->quests().GetQuestCount();
  EXPECT_GE(claimable, 1);
  EXPECT_EQ(state()["lobby"]["questBadge"], claimable);

  const int64_t afterMatch = chips();
  run("tap collect");
  EXPECT_EQ(chips(), afterMatch + 1000);
  EXPECT_NE(line("tap collect"), "");
  run("wait 4");
  EXPECT_FALSE(popupOpen("LevelUpPopup"));
  EXPECT_EQ(chips(), afterMatch + 1000);

  run("tap quest\nwait 0.6\ntap claim0\nwait 0.7");
  EXPECT_EQ(chips(), afterMatch + 3000);
  EXPECT_EQ(state()["lobby"]["questBadge"], claimable - 1);
  run("wait 4");
  EXPECT_EQ(state()["lobby"]["chipsText"], GS::FormatNumber(afterMatch + 3000));
}

TEST_F(RewardsAfterMatch, ALevelUpOutlivesAGameEndedBeforeTheLobbyUntilItsBonusIsCollected) {
  startInLobby();
  gs().CurrentLevelChips = 20999;
  run("tap playNow\nuntil-screen Playing 10\nplay-to-end 600");
  ASSERT_EQ(gs().currentLevel, 2);
  stop();  // killed at the winner popup, before the lobby

  startInLobby();
  run("wait 1");
  ASSERT_TRUE(popupOpen("LevelUpPopup"));
  EXPECT_TRUE(textVisible("1,000"));
  stop();  // killed again with the bonus uncollected: still owed

  startInLobby();
  run("wait 1");
  ASSERT_TRUE(popupOpen("LevelUpPopup"));
  const int64_t before = chips();
  run("tap collect\nwait 4");
  EXPECT_EQ(chips(), before + 1000);
  stop();

  startInLobby();
  run("wait 1");
  EXPECT_FALSE(popupOpen("LevelUpPopup"));
  EXPECT_EQ(chips(), before + 1000);
}

}  // namespace
