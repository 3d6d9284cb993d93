// The quest screen in the real game: a completed daily quest on the badge,
// claimed once (whatever else is pressed while the screen closes), its bonus
// in the chips and on disk together with the claim; the milestone tab's
// renewal and capping; a screen destroyed while closing still pays.
#include "rewards_harness.h"
#include "lobby/dashboard.h"
#include "platform/prefs.h"
#include "progression/quest_manager.h"
#include "progression/ui/quest_popup_ui.h"

namespace {

class QuestScreen : public RewardsHarness {
 protected:
  void openQuests() {
    run("tap quest\nwait 0.6");
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
  }
};

TEST_F(QuestScreen, AClaimTheDiskRefusesPaysNothingAndStaysClaimable) {
  startInLobby();
  const int64_t before = chips();
  gs().DailyQuests[0].AchievedValue = 30;
  gs().SaveData();
  const auto blocker = data.path() / "prefs.json.tmp";
  std::filesystem::create_directories(blocker);  // every save fails now
  openQuests();
  run("tap claim0\nwait 4");
  EXPECT_EQ(chips(), before);
  EXPECT_FALSE(gs().DailyQuests[0].isCompleted);
  std::filesystem::remove_all(blocker);
  gs().SaveData();  // a later save stores no claim without its chips
  stop();
  startInLobby();
  EXPECT_EQ(chips(), before);
  EXPECT_FALSE(gs().DailyQuests[0].isCompleted);
  openQuests();
  run("tap claim0\nwait 4");
  EXPECT_EQ(chips(), before + 2000);
}

TEST_F(QuestScreen, ACompletedDailyQuestIsOnTheBadgeAndIsClaimedOnce) {
  startInLobby();
  const int64_t before = chips();
  gs().DailyQuests[0].AchievedValue = 30;  // "Play Classic mode 30 times", bonus 2000
  gs().DailyQuests[3].AchievedValue = 10;  // "Won any games for 10 times", bonus 2500
  Dashboard::Inst->SetDashBoardData();  // as on arrival
  EXPECT_EQ(state()["lobby"]["questBadge"], 2);
  openQuests();
  EXPECT_TRUE(popupOpen("QuestPopupUI"));
  EXPECT_TRUE(textVisible("30 / 30"));
  EXPECT_TRUE(textVisible("0 / 15"));
  run("tap claim0");
  EXPECT_EQ(app->quests().PendingClaimCount, 1);
  EXPECT_EQ(state()["lobby"]["questBadge"], 1);
  // While the screen closes nothing else can be claimed, on that row or another.
  EXPECT_NE(line("tap claim0"), "");
  EXPECT_NE(line("tap claim3"), "");
  QuestPopupUI::Inst->onCollect(gs().DailyQuests[3]);
  run("wait 0.7");
  EXPECT_FALSE(popupOpen("QuestPopupUI"));
  EXPECT_EQ(chips(), before + 2000);
  EXPECT_EQ(gs().CurrentLevelChips, 200);
  EXPECT_TRUE(gs().DailyQuests[0].isCompleted);
  EXPECT_FALSE(gs().DailyQuests[3].isCompleted);
  run("until \"2000 chips added to your account.\" 4");

  // Claimed: shown greyed, and the badge counts only the other one.
  openQuests();
  EXPECT_TRUE(textVisible("CLAIMED"));
  EXPECT_NE(line("tap claim0"), "");
  EXPECT_EQ(app->quests().GetQuestCount(), 1);

  // The claim and its chips were saved together, at once.
  stop();
  start();
  EXPECT_EQ(chips(), before + 2000);
  EXPECT_TRUE(gs().DailyQuests[0].isCompleted);
  EXPECT_FALSE(gs().DailyQuests[3].isCompleted);
}

TEST_F(QuestScreen, TheMilestoneTabRenewsClaimedQuestsAndCapsProgress) {
  startInLobby();
  auto& milestones = gs().mileStoneQuests;
  milestones[0].AchievedValue = 50;
  milestones[0].isCompleted = true;  // claimed last time: renewed when shown
  milestones[6].AchievedValue = 101000;  // "Won Chips" 50000: above the target
  EXPECT_EQ(app->quests().GetQuestCount(), 0);  // a milestone counts at equality only
  openQuests();
  run("tap milestone");
  EXPECT_EQ(milestones[0].TargetValue, 62);
  EXPECT_EQ(milestones[0].Bonus, 6250);
  EXPECT_EQ(milestones[0].AchievedValue, 0);
  EXPECT_FALSE(milestones[0].isCompleted);
  EXPECT_EQ(milestones[6].AchievedValue, 50000);
  EXPECT_TRUE(textVisible("50,000 / 50,000"));
  EXPECT_EQ(app->quests().GetQuestCount(), 1);
  EXPECT_NE(line("tap milestone"), "");  // the selected tab cannot be pressed
  const int64_t before = chips();
  run("tap claim6\nwait 0.7");
  EXPECT_EQ(chips(), before + 3500);
}

TEST_F(QuestScreen, AScreenDestroyedWhileClosingStillPaysItsClaim) {
  startInLobby();
  const int64_t before = chips();
  gs().DailyQuests[4].AchievedValue = 5;  // "Watch video for 5 times", bonus 1000
  openQuests();
  run("tap claim4\nwait 0.2");
  QuestPopupUI::Inst->destroy();
  run("wait 0.1");
  EXPECT_EQ(QuestPopupUI::Inst, nullptr);
  EXPECT_EQ(chips(), before + 1000);
  stop();
  start();
  EXPECT_EQ(chips(), before + 1000);
  EXPECT_TRUE(gs().DailyQuests[4].isCompleted);
}

TEST_F(QuestScreen, APauseWhileTheScreenClosesStoresNeitherTheClaimNorTheChips) {
  startInLobby();
  const int64_t before = chips();
  gs().DailyQuests[4].AchievedValue = 5;
  openQuests();
  run("tap claim4\nwait 0.2\npause");
  // What the pause wrote to disk, as a crash in the background would leave it.
  platform::Prefs disk(plat().log());
  disk.load(data.path() / platform::Prefs::kFileName);
  const auto quests = questDataFromText(disk.getString("Quest", ""));
  ASSERT_TRUE(quests.has_value());
  EXPECT_FALSE(quests->DailyQuest[4].isCompleted);
  EXPECT_EQ(quests->DailyQuest[4].AchievedValue, 5);
  EXPECT_EQ(disk.getString("playerInfo", "").find("\"chip\":" + std::to_string(before + 1000)), std::string::npos);
  // Back from the background the close goes on and pays, claim and chips saved together.
  run("resume\nwait 0.5");
  EXPECT_EQ(chips(), before + 1000);
  EXPECT_TRUE(gs().DailyQuests[4].isCompleted);
}

}  // namespace
