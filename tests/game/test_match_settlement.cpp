// Settlement at the end of a match: the finishing order's rows, the payouts,
// the human player's chips, statistics, level chips and won-game quest.
#include "cards/trick_rules.h"
#include "match/player_rend.h"
#include "match_harness.h"
#include "progression/level_manager.h"

namespace {

struct SettlementCase {
  const char* name;
  int32_t seats;
  int64_t boot;
  std::vector<int32_t> finishers;  // WinnerData before the match end completes it
  std::vector<int> handSizes;      // cards left per seat
  std::vector<std::string> rows;   // chips texts of the rows
  std::vector<int32_t> rowSeats;
  int64_t chipsDelta;              // against the chips before the boot was paid
  int32_t wonDelta;
  int64_t levelDelta;              // level chips added at the end
  int64_t wonQuestDelta;
};

void PrintTo(const SettlementCase& c, std::ostream* out) { *out << c.name; }

int64_t WonGameProgress(const GS& gs) {
  for (const auto& q : gs.DailyQuests) {
    if (q.questType == QuestType::WonGame && q.tableType == Varient::Classic) return q.AchievedValue;
  }
  return -1;
}

class Settlement : public MatchHarness, public ::testing::WithParamInterface<SettlementCase> {};

TEST_P(Settlement, PaysAndCountsTheRows) {
  const SettlementCase& c = GetParam();
  startMatch(c.seats, Varient::Classic, c.boot);
  ASSERT_TRUE(untilMyTurn());
  const int64_t chipsBefore = gs()._profileInfo.myInfo->chip + c.boot;
  const int32_t wonBefore = gs()._profileInfo.userStatistic.totalGameWon;
  const int64_t levelChipsBefore = gs().CurrentLevelChips;
  const int32_t levelBefore = gs().currentLevel;
  const int64_t questBefore = WonGameProgress(gs());

  // The table as the case has it: hands of the given sizes, the recorded finishers.
  rules::MatchState& state = engine().state;
  for (int32_t s = 0; s < c.seats; ++s) state.hand(s).clear();
  state.trickCards.clear();
  size_t next = 0;
  for (int32_t s = 0; s < c.seats; ++s)
    for (int i = 0; i < c.handSizes[static_cast<size_t>(s)]; ++i) state.hand(s).push_back(&state.cards[next++]);
  state.WinnerData = c.finishers;
  match().DisplayWinner(true);

  EXPECT_EQ(match().WinnerData(), c.rowSeats);
  ASSERT_EQ(match().winnerPopup().rowsShown(), static_cast<int32_t>(c.rows.size()));
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_EQ(match().winnerPopup().rowChips(static_cast<int32_t>(r)), c.rows[r]) << "row " << r;
    EXPECT_EQ(match().winnerPopup().rowName(static_cast<int32_t>(r)),
              gs()._playersUIInfo[static_cast<size_t>(c.rowSeats[r])].info->username);
  }
  EXPECT_EQ(gs()._profileInfo.myInfo->chip - chipsBefore, c.chipsDelta);
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGameWon - wonBefore, c.wonDelta);
  if (gs().currentLevel == levelBefore) { EXPECT_EQ(gs().CurrentLevelChips - levelChipsBefore, c.levelDelta); }
  EXPECT_EQ(WonGameProgress(gs()) - questBefore, c.wonQuestDelta);
  // The name plates show the chips after the payout, not before it.
  for (int32_t s = 0; s < c.seats; ++s) {
    EXPECT_EQ(match().PlayerRendList[static_cast<size_t>(s)]->ChipsText->text(),
              GS::FormatNumber(gs()._playersUIInfo[static_cast<size_t>(s)].info->chip))
        << "seat " << s;
  }
  if (c.wonDelta > 0) { EXPECT_GE(gs()._profileInfo.userStatistic.highestHandWon, c.chipsDelta + c.boot); }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Settlement,
    ::testing::Values(
        SettlementCase{"FourSeatsHumanFirst", 4, 100, {0}, {0, 3, 1, 5}, {"+260", "+140", "-100"}, {0, 2, 3}, 160, 1, 100, 1},
        SettlementCase{"ThreeSeatsHumanSecond", 3, 1000, {1}, {2, 0, 4}, {"+2000", "+0", "-1000"}, {1, 0, 2}, -1000, 0, 100, 1},
        SettlementCase{"FiveSeats", 5, 500, {0, 3}, {0, 2, 4, 0, 1}, {"+1700", "+800", "-500"}, {0, 3, 2}, 1200, 1, 100, 1},
        SettlementCase{"SixSeatsHumanSecond", 6, 100, {2, 0}, {0, 1, 0, 3, 2, 2}, {"+420", "+180", "-100"}, {2, 0, 3}, 80, 1, 100, 1},
        SettlementCase{"HumanHoldsTheMost", 4, 100, {1, 2}, {9, 0, 0, 3}, {"+260", "+140", "-100"}, {1, 2, 0}, -100, 0, 0, 0},
        SettlementCase{"OneRobotBothFewestAndMost", 3, 100, {0}, {0, 0, 4}, {"+200", "+0", "-100"}, {0, 2, 2}, 100, 1, 100, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PayoutTable, SharesAddUpToThePotFromFourSeats) {
  for (int32_t seats = 4; seats <= 6; ++seats) {
    for (int64_t boot : {100, 500, 1000, 1000000}) EXPECT_EQ(rules::Payout(seats, boot, 0) + rules::Payout(seats, boot, 1), seats * boot);
  }
}

}  // namespace
