// Stored counters at their limits: a payout on chips near the wallet's cap and
// a match on statistics at the 32-bit limit saturate instead of overflowing.
#include <limits>

#include "match_harness.h"
#include "state/wallet.h"

namespace {

using CounterLimits = MatchHarness;

TEST_F(CounterLimits, PayoutAndStatisticsSaturate) {
  startInLobby({7});
  auto& me = *gs()._profileInfo.myInfo;
  auto& stats = gs()._profileInfo.userStatistic;
  me.chip = kChipCap - 5;
  stats.totalGamePlay = std::numeric_limits<int32_t>::max();
  stats.totalGameWon = std::numeric_limits<int32_t>::max();
  gs().numOfPlayer = 4;
  gs().Mode = Varient::Classic;
  gs().deck = 1;
  gs()._tableInfo.boot_amount = 100;
  LoadGameWithTableInfo(gs());
  run("until-screen Playing 10");
  ASSERT_TRUE(untilMyTurn());
  EXPECT_EQ(stats.totalGamePlay, std::numeric_limits<int32_t>::max());

  // The human finishes first: +260 on chips 105 short of the cap.
  rules::MatchState& state = engine().state;
  for (int32_t s = 0; s < 4; ++s) state.hand(s).clear();
  state.trickCards.clear();
  const int sizes[] = {0, 3, 1, 5};
  size_t next = 0;
  for (int32_t s = 0; s < 4; ++s)
    for (int i = 0; i < sizes[s]; ++i) state.hand(s).push_back(&state.cards[next++]);
  state.WinnerData = {0};
  match().DisplayWinner(true);

  EXPECT_EQ(me.chip, kChipCap);
  EXPECT_EQ(stats.totalGameWon, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(stats.highestChipsLevel, kChipCap);
}

}  // namespace
