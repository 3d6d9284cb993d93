// Quest bookkeeping: the two tables, progress from game events, the badge
// count, milestone renewal, the daily reset, the merge after an update and the
// start-up steps on the real-time clock.
#include <gtest/gtest.h>

#include <limits>

#include "platform/scheduler.h"
#include "progression/quest_manager.h"

namespace {

// Gives the manager two lists that play the part of the saved quests. MakeQuests fills the
// manager's own fresh tables, and the constructor copies them into the lists, so each test starts
// with unclaimed quests at zero progress. Tests then change the lists directly and check what the
// manager does to them.
class QuestManagerTest : public ::testing::Test {
 protected:
  QuestManagerTest() {
    quests.MakeQuests();
    daily = quests.DailyQuests;
    milestone = quests.mileStoneQuests;
  }

  // Advances real time in 1/60 s frames.
  void run(double seconds, float timeScale = 1.0f) {
    // Set on every call, so a run with a faster game clock does not leak into the next one.
    scheduler.setTimeScale(timeScale);
    // The added 0.5 rounds to the nearest frame. Without it, 0.35 s could come out just below 21
    // frames and be cut to 20.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) scheduler.advance(1.0 / 60);
  }

  // The scheduler and both lists come before the manager so that they exist when it is built and
  // are still there when it is destroyed.
  platform::Scheduler scheduler;
  std::vector<QuestVo> daily;
  std::vector<QuestVo> milestone;
  QuestManager quests{daily, milestone, scheduler};
};

// Holds only the columns that differ between quests. Progress and the claimed flag are the same in
// every fresh row, so expectTable checks them against fixed values.
struct Row {
  int32_t id;
  const char* name;
  QuestType type;
  int64_t target;
  int64_t bonus;
  Varient mode;
};

void expectTable(const std::vector<QuestVo>& list, const std::vector<Row>& rows) {
  // Returns from this helper on a mismatch, before the loop can index past the end of a shorter
  // list. The calling test itself carries on.
  ASSERT_EQ(list.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(list[i].id, rows[i].id);
    EXPECT_EQ(list[i].Name, rows[i].name);
    EXPECT_EQ(list[i].questType, rows[i].type) << rows[i].name;
    EXPECT_EQ(list[i].TargetValue, rows[i].target) << rows[i].name;
    EXPECT_EQ(list[i].Bonus, rows[i].bonus) << rows[i].name;
    EXPECT_EQ(list[i].tableType, rows[i].mode) << rows[i].name;
    EXPECT_EQ(list[i].AchievedValue, 0);
    EXPECT_FALSE(list[i].isCompleted);
  }
}

TEST_F(QuestManagerTest, BothTablesExactly) {
  using enum QuestType;
  // Quests that are not about one mode, such as watching videos or betting chips, also carry
  // Classic. Their events therefore have to be sent with Classic to match.
  const auto C = Varient::Classic;
  // Ids equal positions in both fresh tables. Other tests here rely on that when they write
  // daily[3] for the quest with id 3.
  expectTable(quests.DailyQuests, {
                                      {0, "Play Classic mode 30 times", PlayGame, 30, 2000, C},
                                      {1, "Play Challenging mode for 20 times", PlayGame, 20, 1500, Varient::Challenging},
                                      {2, "Play Pro mode for 20 times", PlayGame, 15, 1000, Varient::Pro},
                                      {3, "Won any games for 10 times", WonGame, 10, 2500, C},
                                      {4, "Watch video for 5 times", WatchVideo, 5, 1000, C},
                                      {5, "Bet Chips", PlayGameChips, 50000, 2000, C},
                                      {6, "Won Chips", WonGameChips, 20000, 1500, C},
                                  });
  expectTable(quests.mileStoneQuests, {
                                          {0, "Play Classic mode 50 times", PlayGame, 50, 5000, C},
                                          {1, "Play Challenging mode for 40 times", PlayGame, 40, 4000, Varient::Challenging},
                                          {2, "Play Pro mode for 40 times", PlayGame, 40, 4000, Varient::Pro},
                                          {3, "Won any games for 20 times", WonGame, 20, 3000, C},
                                          {4, "Watch video for 15 times", WatchVideo, 15, 2500, C},
                                          {5, "Bet Chips", PlayGameChips, 100000, 3000, C},
                                          {6, "Won Chips", WonGameChips, 50000, 3500, C},
                                      });
}

TEST_F(QuestManagerTest, AMatchFeedsOnlyItsModeAndBothBetQuests) {
  // Boot collection at a Challenging table with boot 1000.
  quests.UpdateQuest(QuestType::PlayGame, 1, Varient::Challenging);
  // The match was Challenging, but the "Bet Chips" rows are stored as Classic, so the event is
  // sent with that mode. Passing the table's real mode would match no row.
  quests.UpdateQuest(QuestType::PlayGameChips, 1000, Varient::Classic);
  for (size_t i = 0; i < daily.size(); ++i) {
    // Only id 1 (one match) and id 5 (1000 chips) move. The same numbers hold for the milestones
    // because one event feeds both lists.
    const int64_t expectedDaily = i == 1 ? 1 : i == 5 ? 1000 : 0;
    EXPECT_EQ(daily[i].AchievedValue, expectedDaily) << daily[i].Name;
    EXPECT_EQ(milestone[i].AchievedValue, expectedDaily) << milestone[i].Name;
  }
  // An event whose type and mode match nothing changes nothing.
  quests.UpdateQuest(QuestType::WonGame, 1, Varient::Pro);
  quests.UpdateQuest(QuestType::None, 5, Varient::Classic);
  EXPECT_EQ(daily[3].AchievedValue, 0);
  EXPECT_EQ(milestone[3].AchievedValue, 0);
}

// Neither the target nor a claim stops the counting. 25 wins are kept in full against targets of
// 10 and 20, so code that displays progress has to cap it itself.
TEST_F(QuestManagerTest, ProgressIsUnboundedAndFeedsClaimedQuests) {
  daily[3].isCompleted = true;
  for (int i = 0; i < 25; ++i) quests.UpdateQuest(QuestType::WonGame, 1, Varient::Classic);
  EXPECT_EQ(daily[3].AchievedValue, 25);
  EXPECT_EQ(milestone[3].AchievedValue, 25);
}

TEST_F(QuestManagerTest, ProDailyIsClaimableAfterFifteenMatches) {
  for (int i = 0; i < 14; ++i) quests.UpdateQuest(QuestType::PlayGame, 1, Varient::Pro);
  // 14 of 15 is not enough. The Pro milestone is fed by the same matches but needs 40, so it adds
  // nothing to the count in this test.
  EXPECT_EQ(quests.GetQuestCount(), 0);
  quests.UpdateQuest(QuestType::PlayGame, 1, Varient::Pro);
  EXPECT_EQ(quests.GetQuestCount(), 1);
  // GetQuestCount also stores its result here, so the field is only as fresh as the last call.
  EXPECT_EQ(quests.PendingClaimCount, 1);
  // A claimed quest leaves the count even though its progress still meets the target.
  daily[2].isCompleted = true;
  EXPECT_EQ(quests.GetQuestCount(), 0);
}

// Milestones are compared for equality, so progress of 101000 against 100000 does not count until
// something brings it down to the target. Daily quests only need to reach theirs.
TEST_F(QuestManagerTest, MilestonesCountOnlyAtExactlyTheTarget) {
  milestone[5].AchievedValue = 101000;  // "Bet Chips", target 100 000
  EXPECT_EQ(quests.GetQuestCount(), 0);
  milestone[5].AchievedValue = 100000;  // as the milestone tab caps it
  EXPECT_EQ(quests.GetQuestCount(), 1);
  daily[5].AchievedValue = 60000;  // daily: >= counts
  EXPECT_EQ(quests.GetQuestCount(), 2);
}

// Renewal multiplies target and bonus by 1.25, drops the fraction, and clears progress and the
// claimed flag. It does nothing to a milestone that is not claimed, so calling it on every entry
// is harmless.
TEST_F(QuestManagerTest, RenewingAClaimedMilestone) {
  QuestVo& classic = milestone[0];  // 50 / 5000
  QuestManager::UpdateCompletedQuest(classic);  // not claimed: nothing
  EXPECT_EQ(classic.TargetValue, 50);
  classic.AchievedValue = 50;
  classic.isCompleted = true;
  QuestManager::UpdateCompletedQuest(classic);
  // 50 * 1.25 is 62.5, cut to 62. The next renewal starts from that cut value: 62 * 1.25 is 77.5,
  // giving 77, and the bonus goes from 6250 to 7812.
  EXPECT_EQ(classic.TargetValue, 62);
  EXPECT_EQ(classic.Bonus, 6250);
  EXPECT_EQ(classic.AchievedValue, 0);
  EXPECT_FALSE(classic.isCompleted);
  // Progress is 0 at this point, so it is the claimed flag alone that triggers the renewal.
  classic.isCompleted = true;
  QuestManager::UpdateCompletedQuest(classic);
  EXPECT_EQ(classic.TargetValue, 77);
  EXPECT_EQ(classic.Bonus, 7812);

  QuestVo& wonChips = milestone[6];  // 50 000 / 3500
  wonChips.isCompleted = true;
  QuestManager::UpdateCompletedQuest(wonChips);
  EXPECT_EQ(wonChips.TargetValue, 62500);
  EXPECT_EQ(wonChips.Bonus, 4375);

  // A stored target of 10^18 grows to 1.25 * 10^18; near the 64-bit limit it stops there.
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  // The first row would overflow if the target were multiplied by 125 before dividing by 100. In
  // the second the target has no room to grow and stops at the maximum, while the bonus still fits
  // and gains a quarter of itself.
  const struct {
    int64_t target, bonus, grownTarget, grownBonus;
  } limits[] = {{1'000'000'000'000'000'000, 4000, 1'250'000'000'000'000'000, 5000},
                {kMax - 10, kMax / 2, kMax, kMax / 2 + kMax / 8}};
  for (const auto& c : limits) {
    // Works on a copy, so the milestone in the list is left as it was for the check after the
    // loop.
    QuestVo big = milestone[0];
    big.TargetValue = c.target;
    big.Bonus = c.bonus;
    big.isCompleted = true;
    QuestManager::UpdateCompletedQuest(big);
    EXPECT_EQ(big.TargetValue, c.grownTarget) << c.target;
    EXPECT_EQ(big.Bonus, c.grownBonus) << c.target;
  }

  // Progress 62 of a renewed 62 is claimable.
  classic.isCompleted = false;
  classic.TargetValue = 62;
  classic.AchievedValue = 62;
  EXPECT_EQ(quests.GetQuestCount(), 1);
}

// The reset leaves targets alone, shown by the odd value 99, and does not touch the milestones.
TEST_F(QuestManagerTest, DailyResetWipesProgressAndClaimsOnly) {
  daily[0].AchievedValue = 12;
  daily[1].isCompleted = true;
  daily[4].TargetValue = 99;
  milestone[0].AchievedValue = 7;
  quests.ResetDailyQuest();
  for (const auto& quest : daily) {
    EXPECT_EQ(quest.AchievedValue, 0);
    EXPECT_FALSE(quest.isCompleted);
  }
  EXPECT_EQ(daily[4].TargetValue, 99);
  EXPECT_EQ(milestone[0].AchievedValue, 7);
}

// The merge pairs quests by id, not by position, which the erased rows make visible. Daily quests
// take the new target and bonus but keep progress, claim and name. Milestones keep their own
// target and bonus, since those may have grown through claims.
TEST_F(QuestManagerTest, MergeAfterAnUpdate) {
  daily[0].TargetValue = 99;  // an older table's target
  daily[0].Bonus = 1;
  daily[0].AchievedValue = 17;
  daily[0].isCompleted = true;
  daily[0].Name = "old name";
  daily.erase(daily.begin() + 6);                 // a quest the old table lacked
  daily.push_back(QuestVo{.id = 42, .Name = "retired"});
  milestone[6].TargetValue = 62500;              // grown by claims
  milestone[6].Bonus = 4375;
  milestone.erase(milestone.begin() + 2);

  // Rebuilds the fresh tables first, because the merge reads its new values from them.
  quests.MakeQuests();
  quests.AddOrUpdateQuestAfterUpdateApp();

  EXPECT_EQ(daily[0].TargetValue, 30);
  EXPECT_EQ(daily[0].Bonus, 2000);
  EXPECT_EQ(daily[0].AchievedValue, 17);
  EXPECT_TRUE(daily[0].isCompleted);
  EXPECT_EQ(daily[0].Name, "old name");
  // Seven quests, less the erased one, plus the retired one, plus id 6 appended again, make eight.
  ASSERT_EQ(daily.size(), 8u);
  EXPECT_EQ(daily[6].id, 42);  // unknown ids stay
  EXPECT_EQ(daily[7].id, 6);   // new ids are appended
  EXPECT_EQ(daily[7].Name, "Won Chips");

  // Index 5 now holds the quest with id 6, because the row at index 2 was erased. Id 2 comes back
  // at the end.
  EXPECT_EQ(milestone[5].TargetValue, 62500);  // milestones keep their growth
  EXPECT_EQ(milestone[5].Bonus, 4375);
  ASSERT_EQ(milestone.size(), 7u);
  EXPECT_EQ(milestone[6].id, 2);
}

// On a first start the lists are filled inside Start itself, so they can be used at once even
// though SetQuest is still waiting.
TEST_F(QuestManagerTest, FirstStartMakesTablesAndSetQuestWaitsRealTime) {
  daily.clear();
  milestone.clear();
  quests.Start(/*isFirstInQuest=*/true, /*storedVersion=*/0.0f, /*appVersion=*/1.0f);
  ASSERT_EQ(daily.size(), 7u);
  ASSERT_EQ(milestone.size(), 7u);
  EXPECT_EQ(daily[2].TargetValue, 15);
  EXPECT_TRUE(quests.isPending("SetQuest"));
}

TEST_F(QuestManagerTest, EmptyStoredDailyListIsRefilledAfterHalfASecondOfRealTime) {
  daily.clear();
  milestone[0].AchievedValue = 33;  // replaced as well
  quests.Start(/*isFirstInQuest=*/false, 1.0f, 1.0f);
  EXPECT_TRUE(daily.empty());
  // Six frames at five times the speed are 0.5 s of game time but 0.1 s of real time. A timer on
  // the game clock would fire here.
  run(0.1, /*timeScale=*/5.0f);  // half a second of game time, not of real time
  EXPECT_TRUE(daily.empty());
  run(0.35);
  EXPECT_TRUE(daily.empty());
  // 0.1 + 0.35 + 0.05 reaches 0.5 s, or 30 frames. The check before this one stood at 27 frames,
  // so the delay is pinned from both sides.
  run(0.05);
  EXPECT_EQ(daily.size(), 7u);
  EXPECT_EQ(milestone[0].AchievedValue, 0);
  EXPECT_FALSE(quests.isPending("SetQuest"));
}

TEST_F(QuestManagerTest, StoredListsAreKeptWhenVersionIsCurrent) {
  daily[0].AchievedValue = 4;
  daily[0].TargetValue = 99;
  quests.Start(false, 1.0f, 1.0f);
  // Runs well past the half second to show that SetQuest leaves a filled daily list alone.
  run(1.0);
  EXPECT_EQ(daily[0].AchievedValue, 4);
  EXPECT_EQ(daily[0].TargetValue, 99);
  // A stored version below the app's runs the merge inside Start, with no waiting: the target
  // returns to 30 and the progress of 4 stays.
  quests.Start(false, 0.9f, 1.0f);  // older save: the fresh target comes in
  EXPECT_EQ(daily[0].TargetValue, 30);
  EXPECT_EQ(daily[0].AchievedValue, 4);
}

// The waiting task would work on a manager that no longer exists, so destroying the manager must
// also cancel it.
TEST(QuestManagerLife, DestroyedBeforeSetQuestRunsNothing) {
  platform::Scheduler scheduler;
  std::vector<QuestVo> daily, milestone;
  {
    QuestManager quests(daily, milestone, scheduler);
    EXPECT_EQ(QuestManager::Inst, &quests);
    quests.Start(false, 1.0f, 1.0f);
    EXPECT_EQ(scheduler.taskCount(), 1u);
  }
  EXPECT_EQ(QuestManager::Inst, nullptr);
  // One second of frames, twice the delay, so a task left behind would have run and filled the
  // daily list.
  for (int i = 0; i < 60; ++i) scheduler.advance(1.0 / 60);
  EXPECT_TRUE(daily.empty());
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

}  // namespace
