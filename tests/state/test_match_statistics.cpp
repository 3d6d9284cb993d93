// The statistics record: counting, saturation, the last 100 chips, and stored
// text that reads only in part.
#include <gtest/gtest.h>

#include <limits>

#include "state/match_statistics.h"

namespace {

// A won Classic match at a table of four. Together with lost, which is a Pro match at a table of
// six, it feeds two separate table lines, "Classic 4" and "Pro 6".
MatchResult paid(int64_t pot, int64_t chips) { return {Varient::Classic, 4, true, false, pot, chips}; }
MatchResult lost(int64_t chips) { return {Varient::Pro, 6, false, true, 0, chips}; }

TEST(MatchStatistics, CountsStreaksPotsAndKeepsTheLastHundredChips) {
  MatchStatistics stats;
  stats.record(paid(300, 1));
  stats.record(paid(900, 2));
  stats.record(lost(3));
  stats.record(paid(100, 4));
  // The fields are matches, paid, lost, streak, best streak and biggest pot. Two wins, a loss and
  // a win leave a streak of 1 and a best of 2.
  EXPECT_EQ(stats.all, (StatisticsLine{4, 3, 1, 1, 2, 900}));
  // The loss was at another table, so it does not break this table's streak of 3.
  EXPECT_EQ(stats.tables.at("Classic 4"), (StatisticsLine{3, 3, 0, 3, 3, 900}));
  EXPECT_EQ(stats.tables.at("Pro 6"), (StatisticsLine{1, 0, 1, 0, 0, 0}));
  // Adds 116 records to the first four. Of 120 chip values the oldest 20 are dropped, leaving 21
  // to 120.
  for (int64_t i = 5; i <= 120; ++i) stats.record(lost(i));
  ASSERT_EQ(stats.chips.size(), 100u);
  EXPECT_EQ(stats.chips.front(), 21);
  EXPECT_EQ(stats.chips.back(), 120);

  // Counters at their limit stay there.
  MatchStatistics full;
  const int32_t top = std::numeric_limits<int32_t>::max();
  full.all = {top, top, top, top, top, 5};
  // A win raises matches, paid and both streaks, each of which would overflow if simply
  // incremented. The pot still moves from 5 to 7 because it is a maximum, not a counter.
  full.record(paid(7, 0));
  EXPECT_EQ(full.all, (StatisticsLine{top, top, top, top, top, 7}));

  std::vector<std::string> damaged;
  EXPECT_EQ(statisticsFromText(statisticsToText(stats), damaged), stats);
  EXPECT_TRUE(damaged.empty());
}

TEST(MatchStatistics, StoredTextThatReadsInPartKeepsTheRest) {
  MatchStatistics good;
  good.record(paid(300, 10));
  good.record(lost(20));
  const std::string text = statisticsToText(good);
  // The flags say which parts must still equal the good record, and damagedParts is the number of
  // entries added to the damaged list.
  struct Case {
    std::string text;
    size_t damagedParts;
    bool keepsAll, keepsTable, chipsKept;
  };
  const std::string goodAll = R"("all":{"matches":2,"paid":1,"lost":1,"streak":0,"bestStreak":1,"biggestPot":300})";
  const std::string goodTable = R"("Classic 4":{"matches":1,"paid":1,"lost":0,"streak":1,"bestStreak":1,"biggestPot":300})";
  // Damage is contained at the smallest part. A table line with 5 paid out of 1 match loses only
  // that line, and bad chip entries are skipped but reported once, so the last case counts 2:
  // tables and chips.
  const Case cases[] = {
      {"not json", 1, false, false, false},
      {"[1,2]", 1, false, false, false},
      {"{" + goodAll + R"(,"tables":{)" + goodTable + R"(,"Pro 6":{"matches":"one"}},"chips":[10,20]})", 1, true, true, true},
      {"{" + goodAll + R"(,"tables":{)" + goodTable + R"(,"Pro 6":{"matches":1,"paid":5,"lost":0,"streak":0,"bestStreak":0,"biggestPot":0}},"chips":[10,20]})", 1, true, true, true},
      {R"({"all":{"matches":-1},"tables":{)" + goodTable + R"(},"chips":[10,20]})", 1, false, true, true},
      {"{" + goodAll + R"(,"tables":7,"chips":[10,"x",20.5,20]})", 2, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> damaged;
    const MatchStatistics read = statisticsFromText(c.text, damaged);
    EXPECT_EQ(damaged.size(), c.damagedParts);
    EXPECT_EQ(read.all == good.all, c.keepsAll);
    // The count test comes first because at throws for a missing key.
    EXPECT_EQ(read.tables.count("Classic 4") == 1 && read.tables.at("Classic 4") == good.tables.at("Classic 4"),
              c.keepsTable);
    EXPECT_EQ(read.chips == good.chips, c.chipsKept);
    EXPECT_EQ(read.tables.count("Pro 6"), 0u) << "a damaged table line is dropped";
  }
}

}  // namespace
