// The level ladder: the table, the start-up clamp, counting level chips, the
// percent shown, level 110 and the pending level-up screen.
#include <gtest/gtest.h>

#include <limits>

#include "progression/level_manager.h"

namespace {

// Ties a LevelManager to three plain variables that stand in for stored values. The tests call the
// manager and then read the same variables, so the manager has to work on them directly and not on
// copies of its own.
class LevelManagerTest : public ::testing::Test {
 protected:
  // Writes the stored values first and calls Start last, because Start clamps the level it finds
  // and picks the table row from it. A second call within one test acts as a restart, and leaving
  // out pending then means that no level-up is waiting to be shown.
  void startAt(int32_t level, int64_t chips, int32_t pending = 0) {
    currentLevel = level;
    currentLevelChips = chips;
    pendingLevelUp = pending;
    levels.Start();
  }

  // These three are declared before the manager because members are built in declaration order and
  // destroyed in reverse, so the manager never outlives the variables it was given.
  int32_t currentLevel = 0;
  int64_t currentLevelChips = 0;
  int32_t pendingLevelUp = 0;
  LevelManager levels{currentLevel, currentLevelChips, pendingLevelUp};
};

// Samples rows mostly on both sides of a change in bonus, target or bet list. Levels 10 and 11,
// for example, share their bets while the bonus moves from 1000 to 2000.
TEST_F(LevelManagerTest, TableRowsAndGroupBoundaries) {
  // This has to be a fatal check, since the loop below indexes the table by level and would read
  // past the end of a shorter one.
  ASSERT_EQ(levels.AllLevels.size(), 110u);
  const std::vector<int64_t> bets5a = {10, 20, 50, 100, 500};
  const std::vector<int64_t> bets6 = {1000, 3000, 3500, 4500, 5000, 10000};
  const struct {
    int32_t level;
    int64_t bonus;
    int64_t target;
    std::vector<int64_t> bets;
  } rows[] = {
      {1, 1000, 21000, {10}},
      {2, 1000, 24000, {10, 20}},
      {3, 1000, 27000, {10, 20}},
      {4, 1000, 30000, {10, 20, 50}},
      {6, 1000, 36000, {10, 20, 50}},
      {7, 1000, 40000, {10, 20, 50, 100}},
      {9, 1000, 46000, {10, 20, 50, 100}},
      {10, 1000, 49000, bets5a},
      {11, 2000, 52000, bets5a},
      {12, 2000, 55000, bets5a},
      {13, 2000, 58000, {10, 20, 50, 100, 500, 1000}},
      {15, 2000, 64000, {10, 20, 50, 100, 500, 1000}},
      {16, 2000, 67000, {20, 50, 100, 500, 1000}},
      {17, 2000, 69000, {20, 50, 100, 500, 1000}},
      {20, 2000, 75000, {20, 50, 100, 500, 1000}},
      {21, 3000, 93000, {20, 50, 100, 500, 1000}},
      {30, 3000, 120000, {20, 50, 100, 500, 1000}},
      {31, 4000, 128000, {50, 100, 500, 1000, 1500}},
      {40, 4000, 155000, {50, 100, 500, 1000, 1500}},
      {41, 5000, 163000, {50, 100, 500, 1000, 1500}},
      {49, 5000, 187000, {50, 100, 500, 1000, 1500}},
      {50, 5000, 190000, {100, 500, 1000, 1500, 3000}},
      {51, 6000, 198000, {100, 500, 1000, 1500, 3000}},
      {60, 6000, 225000, {100, 500, 1000, 1500, 3000}},
      {61, 7000, 230000, {100, 500, 1000, 3000, 3500}},
      {70, 7000, 230000, {100, 500, 1000, 3000, 3500}},
      {71, 8000, 283000, {500, 1000, 3000, 3500, 4500}},
      {73, 8000, 289000, {500, 1000, 3000, 3500, 4500}},
      {74, 8000, 291000, {500, 1000, 3000, 3500, 4500}},
      {80, 8000, 309000, {500, 1000, 3000, 3500, 4500}},
      {81, 8000, 333000, {500, 1000, 3000, 3500, 4500, 5000}},
      {84, 8000, 341000, {500, 1000, 3000, 3500, 4500, 5000}},
      {90, 8000, 359000, {500, 1000, 3000, 3500, 4500, 5000}},
      {91, 8000, 383000, bets6},
      {94, 8000, 391000, bets6},
      {100, 8000, 409000, bets6},
      {101, 9000, 600000, bets6},
      {102, 9000, 600000, bets6},
      {103, 9100, 650000, bets6},
      {105, 9200, 700000, bets6},
      {107, 9500, 750000, bets6},
      {108, 9500, 750000, bets6},
      {109, 10000, 800000, bets6},
      {110, 10000, 800000, bets6},
  };
  for (const auto& row : rows) {
    // Levels count from 1 and the table from 0, so level 110 sits at index 109.
    const LevelData& data = levels.AllLevels[static_cast<size_t>(row.level - 1)];
    EXPECT_EQ(data.Level, row.level);
    EXPECT_EQ(data.BonusChips, row.bonus) << row.level;
    EXPECT_EQ(data.TargetBet, row.target) << row.level;
    EXPECT_EQ(data.Bets, row.bets) << row.level;
  }
  // Every row holds its own number, in order.
  for (size_t i = 0; i < levels.AllLevels.size(); ++i) EXPECT_EQ(levels.AllLevels[i].Level, static_cast<int32_t>(i + 1));
}

// Levels below 1 become 1 and levels above 110 become 110, and the clamped number is written back
// to the stored variable. So -5 gives 1 and 111 gives 110, while 1 to 110 pass unchanged.
TEST_F(LevelManagerTest, StartUpClampsTheStoredLevel) {
  const struct {
    int32_t stored;
    int32_t level;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {7, 7}, {109, 109}, {110, 110}, {111, 110}, {1 << 30, 110}};
  for (const auto& c : cases) {
    startAt(c.stored, 0);
    EXPECT_EQ(currentLevel, c.level) << c.stored;
    ASSERT_NE(levels.CurrentLevelData, nullptr);
    EXPECT_EQ(levels.CurrentLevelData->Level, c.level);
    // Until a level is completed, the last level-up row is the current row, so code that reads it
    // right after start-up finds a valid row.
    EXPECT_EQ(levels.LastLevelUpData, levels.CurrentLevelData);
  }
}

TEST_F(LevelManagerTest, ReachingTheTargetExactlyLevelsUp) {
  int refreshes = 0;
  // Set before startAt, because Start itself sends one refresh and the count below includes it.
  levels.onLevelChanged = [&] { ++refreshes; };
  startAt(1, 20000);
  EXPECT_EQ(refreshes, 1);
  // 20000 + 1000 is exactly 21000, so a comparison that asked for more than the target would leave
  // the player on level 1.
  levels.UpdateLevelChips(1000);  // 21 000 = target of level 1
  EXPECT_EQ(currentLevel, 2);
  EXPECT_EQ(currentLevelChips, 0);
  EXPECT_TRUE(levels.isLevelUp);
  // The completed row and the new row are kept apart: the bonus belongs to level 1, which was just
  // finished, while progress now runs against level 2.
  EXPECT_EQ(levels.LastLevelUpData->Level, 1);
  EXPECT_EQ(levels.LastLevelUpData->BonusChips, 1000);
  EXPECT_EQ(levels.CurrentLevelData->Level, 2);
  EXPECT_EQ(refreshes, 2);
}

// A level-up sets the chips back to 0 and drops whatever went over the target. One million chips
// would pay for many levels, yet the call moves from 1 to 2 only.
TEST_F(LevelManagerTest, OneCallCompletesAtMostOneLevelWithoutCarryOver) {
  startAt(1, 0);
  levels.UpdateLevelChips(1'000'000);
  EXPECT_EQ(currentLevel, 2);
  EXPECT_EQ(currentLevelChips, 0);
  // One chip short of level 2's target of 24000, which shows that the earlier surplus was not
  // counted towards it.
  levels.UpdateLevelChips(23'999);
  EXPECT_EQ(currentLevel, 2);
  EXPECT_EQ(currentLevelChips, 23'999);
}

TEST_F(LevelManagerTest, PercentIsTruncatedAndCapped) {
  startAt(1, 20999);
  // 20999 of 21000 is 99.995 percent. Rounding up would show a full bar before the level is
  // complete.
  EXPECT_EQ(levels.GetLevelPer(), 99);
  currentLevelChips = 0;
  EXPECT_EQ(levels.GetLevelPer(), 0);
  currentLevelChips = 10500;
  EXPECT_EQ(levels.GetLevelPer(), 50);
  currentLevelChips = 50000;  // more than the target (from a stored value)
  EXPECT_EQ(levels.GetLevelPer(), 100);
  // Multiplying this value by 100 would overflow a signed 64-bit integer, so negative progress has
  // to be turned into 0 percent before such a step.
  currentLevelChips = std::numeric_limits<int64_t>::min();  // held by no store, but never overflows
  EXPECT_EQ(levels.GetLevelPer(), 0);
}

// Skips startAt on purpose. The level is set after the manager was built, so the row cannot have
// been fixed in the constructor and has to be looked up by the first call that needs it.
TEST_F(LevelManagerTest, RowIsChosenOnFirstUseWithoutStartUp) {
  currentLevel = 3;
  EXPECT_EQ(levels.GetLevelPer(), 0);
  EXPECT_EQ(levels.CurrentLevelData->Level, 3);
  levels.UpdateLevelChips(27000);
  EXPECT_EQ(currentLevel, 4);
}

TEST_F(LevelManagerTest, LastLevelStaysCappedAndOffersItsBonusOnce) {
  startAt(110, 799'000);
  // 799000 + 5000 would be 804000. With no level 111 to move to, the chips stop at the target of
  // 800000 instead of going back to 0, which keeps the percent at 100.
  levels.UpdateLevelChips(5000);
  EXPECT_EQ(currentLevel, 110);
  EXPECT_EQ(currentLevelChips, 800'000);
  EXPECT_EQ(levels.GetLevelPer(), 100);
  EXPECT_TRUE(levels.isLevelUp);
  EXPECT_EQ(levels.LastLevelUpData->Level, 110);
  EXPECT_EQ(levels.LastLevelUpData->BonusChips, 10000);

  int shown = 0;
  levels.showLevelUpScreen = [&] { ++shown; };
  levels.displayLevelUpScreen();
  EXPECT_EQ(shown, 1);
  // Chips already at the cap mark the last level as done. Without that rule each further bet would
  // raise the flag and offer the 10000 bonus again.
  levels.UpdateLevelChips(100'000);  // already done: no second bonus
  EXPECT_FALSE(levels.isLevelUp);
  EXPECT_EQ(currentLevelChips, 800'000);

  // After a restart with the cap stored and the bonus collected, it is not offered again either.
  startAt(110, 800'000);
  levels.UpdateLevelChips(100);
  EXPECT_FALSE(levels.isLevelUp);
  EXPECT_EQ(currentLevel, 110);
}

// Each level-up overwrites LastLevelUpData, so two before a screen leave only the later row, level
// 2, to be shown.
TEST_F(LevelManagerTest, TwoLevelUpsShowOneScreenForTheLater) {
  startAt(1, 0);
  levels.UpdateLevelChips(21000);
  levels.UpdateLevelChips(24000);
  EXPECT_EQ(currentLevel, 3);
  EXPECT_EQ(levels.LastLevelUpData->Level, 2);
  int shown = 0;
  int32_t shownLevel = 0;
  levels.showLevelUpScreen = [&] {
    ++shown;
    // The row is read inside the callback because a screen would do the same, so it must still be
    // the completed level at that moment.
    shownLevel = levels.LastLevelUpData->Level;
  };
  levels.displayLevelUpScreen();
  // The first call cleared isLevelUp, so this one finds nothing to show.
  levels.displayLevelUpScreen();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(shownLevel, 2);
  EXPECT_FALSE(levels.isLevelUp);
}

// With showLevelUpScreen unset, the flag must survive the call. Clearing it here would lose the
// level-up before anyone saw it.
TEST_F(LevelManagerTest, PendingLevelUpWaitsForAScreenLayer) {
  startAt(1, 0);
  levels.UpdateLevelChips(21000);
  levels.displayLevelUpScreen();  // nothing can show it yet
  EXPECT_TRUE(levels.isLevelUp);
}

TEST_F(LevelManagerTest, HugeStoredProgressDoesNotWrap) {
  // Adding 1000 to a value 10 below the 64-bit maximum would overflow, which is undefined for
  // signed integers. The result must still count as reaching the target, giving level 6 with 0
  // chips.
  startAt(5, std::numeric_limits<int64_t>::max() - 10);
  levels.UpdateLevelChips(1000);
  EXPECT_EQ(currentLevel, 6);
  EXPECT_EQ(currentLevelChips, 0);
}

// Inst follows the object's lifetime, pointing to the manager while it exists and null once the
// inner scope ends. Code that uses Inst after that has to expect null.
TEST(LevelManagerInst, IsTheLiveInstance) {
  int32_t level = 1;
  int64_t chips = 0;
  {
    LevelManager levels(level, chips);
    EXPECT_EQ(LevelManager::Inst, &levels);
  }
  EXPECT_EQ(LevelManager::Inst, nullptr);
}

}  // namespace
