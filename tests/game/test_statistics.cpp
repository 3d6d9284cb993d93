// The statistics screen and its counting at the settlement: what a settled
// match adds is on the disk at once, shows on the screen from the profile and
// the lobby, and "Reset statistics" clears it only after the confirmation.
#include <gtest/gtest.h>

#include "lobby/statistics_ui.h"
#include "match_harness.h"
#include "platform/prefs.h"

namespace {

class Statistics : public MatchHarness {};

TEST_F(Statistics, ASettledMatchIsCountedAndSavedWithTheChips) {
  startMatch(4, Varient::Pro, 100, 5);
  ASSERT_TRUE(playToEnd());
  const auto& order = match().WinnerData();
  const auto row = std::find(order.begin(), order.end(), 0) - order.begin();
  const int64_t chips = gs()._profileInfo.myInfo->chip;
  // A forced kill now: nothing saves on the way out, the disk must already hold it.
  platform::Prefs stored(plat().log());
  stored.load(data.path() / platform::Prefs::kFileName);
  std::vector<std::string> damaged;
  const MatchStatistics onDisk = statisticsFromText(stored.getString("statistics"), damaged);
  EXPECT_TRUE(damaged.empty());
  EXPECT_EQ(onDisk, gs().statistics());
  const StatisticsLine& line = onDisk.tables.at("Pro 4");
  EXPECT_EQ(line, onDisk.all);
  EXPECT_EQ(line.matches, 1);
  EXPECT_EQ(line.paid, row < 2 ? 1 : 0);
  EXPECT_EQ(line.lost, row == 2 ? 1 : 0);
  EXPECT_EQ(line.streak, line.paid);
  EXPECT_EQ(line.biggestPot, row < 2 ? rules::Payout(4, 100, static_cast<int32_t>(row)) : 0);
  EXPECT_EQ(onDisk.chips, std::deque<int64_t>{chips});
}

TEST_F(Statistics, TheScreenShowsEachTableAndResetsOnlyAfterYes) {
  startInLobby();
  MatchResult won{Varient::Classic, 4, true, false, 300, 100300};
  MatchResult lost{Varient::Challenging, 3, false, true, 0, 99000};
  gs().recordMatch(won);
  gs().recordMatch(won);
  gs().recordMatch(lost);
  run("tap statistics\nwait 0.7\nexpect-text All tables");
  // All tables: 3 matches, 2 paid, 1 lost, 67 %, streak 0, best 2, biggest pot 300.
  run("expect-text 67%\nexpect-text 300");
  StatisticsUI* screen = nullptr;
  for (auto* e : scene().inDrawOrder())
    if (auto* found = dynamic_cast<StatisticsUI*>(e)) screen = found;
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->chartPoints().size(), 3u);
  EXPECT_GT(screen->chartPoints()[1].y, screen->chartPoints()[2].y) << "the chart falls with the chips";
  EXPECT_FLOAT_EQ(screen->chartPoints()[0].y, screen->chartPoints()[1].y);
  // Classic 3, then Classic 4 with its own figures.
  run("tap statsNext\nexpect-text Classic 3\ntap statsNext\nexpect-text Classic 4\nexpect-text 100%");
  run("tap statsPrev\ntap statsPrev\ntap statsPrev\nexpect-text Pro 6");

  run("tap resetStats\nwait 0.7\nexpect-text Reset statistics\ntap cancel\nwait 0.6");
  EXPECT_EQ(gs().statistics().all.matches, 3);
  run("tap resetStats\nwait 0.7\ntap yes\nwait 0.6");
  EXPECT_EQ(gs().statistics(), MatchStatistics{});
  EXPECT_TRUE(screen->chartPoints().empty());
  run("expect-text Play a match to start the chart");
  platform::Prefs stored(plat().log());
  stored.load(data.path() / platform::Prefs::kFileName);
  std::vector<std::string> damaged;
  EXPECT_EQ(statisticsFromText(stored.getString("statistics"), damaged), MatchStatistics{}) << "the reset is saved";

  // The profile opens the same screen.
  run("tap close\nwait 0.6\ntap profile\nwait 0.7\ntap statistics\nwait 0.7\nexpect-text All tables");
}

}  // namespace
