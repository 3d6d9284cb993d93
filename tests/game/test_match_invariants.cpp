// The on-screen match watched as the simulator's is: whole matches of every
// table size and mode played through the real match screen headless (the
// script's play-to-end, which plays each turn with play-any's double tap),
// with the rules' invariants checked at every event (match_watcher.h), then
// the pot and the payout. And one seeded on-screen match pinned as a known
// answer, so a change of the draws or the step order is caught.
#include <string>

#include "cards/trick_rules.h"
#include "cards/ui/card_break_effect.h"
#include "match_harness.h"
#include "match_watcher.h"
#include "state/gs.h"

namespace {

struct Table {
  int32_t seats;
  Varient mode;
};

void PrintTo(const Table& table, std::ostream* out) {
  *out << VarientName(table.mode) << " with " << table.seats << " seats";
}

std::string TableName(const ::testing::TestParamInfo<Table>& info) {
  return std::string(VarientName(info.param.mode)) + std::to_string(info.param.seats) + "Seats";
}

class OnScreenInvariants : public MatchHarness, public ::testing::WithParamInterface<Table> {
 protected:
  MatchWatcher watcher;
};

TEST_P(OnScreenInvariants, EveryTrickKeepsTheRulesAndTheMatchPaysItsRows) {
  const auto [seats, mode] = GetParam();
  constexpr int64_t kBoot = 500;
  for (const uint64_t seed : {3ULL, 8ULL}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    watcher = MatchWatcher();
    startMatch(seats, mode, kBoot, seed);
    const int64_t chipsAfterBoot = gs()._profileInfo.myInfo->chip - kBoot;
    watcher.attach(engine(), plat().scheduler());
    ASSERT_EQ(line("play-to-end"), "");
    ASSERT_TRUE(watcher.ended);
    EXPECT_GT(watcher.tricksChecked, 0);
    EXPECT_EQ(watcher.tricksChecked, watcher.tricks);
    EXPECT_EQ(watcher.tricks, engine().tricksResolved());
    EXPECT_TRUE(rules::IsMatchOver(engine().state) || watcher.end == rules::MatchEnd::EmptyHandAsked);

    EXPECT_EQ(match().potText(), GS::FormatNumber(kBoot * seats));
    // Rows 0 and 1 are paid; the human's share is the payout of the row it holds.
    const auto& order = match().WinnerData();
    int64_t payout = 0;
    for (int32_t row = 0; row < 2 && row < static_cast<int32_t>(order.size()); ++row) {
      if (order[static_cast<size_t>(row)] == 0) payout += rules::Payout(seats, kBoot, row);
      EXPECT_EQ(match().winnerPopup().rowChips(row), "+" + std::to_string(rules::Payout(seats, kBoot, row)));
    }
    EXPECT_EQ(match().winnerPopup().humanPayout(), payout);
    EXPECT_EQ(gs()._profileInfo.myInfo->chip, chipsAfterBoot + payout);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, OnScreenInvariants,
                         ::testing::Values(Table{3, Varient::Classic}, Table{4, Varient::Classic},
                                           Table{5, Varient::Classic}, Table{6, Varient::Classic},
                                           Table{3, Varient::Challenging}, Table{4, Varient::Challenging},
                                           Table{5, Varient::Challenging}, Table{6, Varient::Challenging},
                                           Table{3, Varient::Pro}, Table{4, Varient::Pro}, Table{5, Varient::Pro},
                                           Table{6, Varient::Pro}),
                         TableName);

class OnScreenKnownAnswer : public MatchHarness {
 protected:
  MatchWatcher watcher;
};

TEST_F(OnScreenKnownAnswer, QuickPlayWithSeedSevenPlaysThisMatch) {
  // Recorded once from the game; a change here means every seeded match the
  // players see changed (an extra random draw, a step out of order).
  startInLobby({7});
  run("tap playNow\nuntil-screen Playing 10");
  watcher.attach(engine(), plat().scheduler());
  ASSERT_EQ(line("play-to-end"), "");
  EXPECT_EQ(watcher.plays,
      "3:K-14 0:K-3 1:K-13 2:K-11 3:L-14 0:L-3 1:L-11 2:L-13 3:S-13 0:S-2 1:S-14 2:S-5 "
      "1:S-11 2:L-4 1:L-4 2:K-10 1:K-4 2:K-9 3:K-5 0:K-6 2:F-14 3:F-11 0:F-3 1:F-6 "
      "2:F-13 3:F-7 0:F-9 1:F-2 2:F-12 3:F-5 0:S-4 2:S-4 3:S-3 0:S-6 1:S-11 1:K-10 "
      "2:K-7 3:F-4 1:F-4 2:F-12 3:L-12 2:L-12 3:L-6 0:L-7 1:L-10 2:F-12 3:L-5 2:L-5 "
      "3:L-2 0:L-8 1:L-9 1:K-10 2:K-2 0:K-12 0:S-9 1:S-10 2:F-12 1:F-12 2:F-10 0:S-12");
  EXPECT_EQ(watcher.tricks, 18);
  EXPECT_EQ(watcher.pickups, 8);
  EXPECT_EQ(match().WinnerData(), (std::vector<int32_t>{3, 0, 1}));
  // The timings too: the winner popup came at this moment of the run.
  EXPECT_NEAR(plat().scheduler().realTime(), 87.8667, 0.001);
}

}  // namespace

class TholaOnScreen : public MatchHarness {};

// Every seat's Thola, the robots' as well as the human's, raises the one badge:
// it grows at the thrower's seat and settles above the trick; the Thola card's
// enlarged copy then appears beside it without hiding the word, and shatters.
TEST_F(TholaOnScreen, EverySeatsTholaShowsTheBadgeThenTheCardShattersBesideIt) {
  bool robotSeen = false, humanSeen = false;
  for (const uint64_t seed : {3ULL, 8ULL, 11ULL}) {
    if (robotSeen && humanSeen) break;
    startMatch(4, Varient::Classic, 100, seed);
    int32_t pending = -1;
    engine().listen([&pending](const rules::MatchEvent& event) {
      if (event.kind == rules::MatchEvent::Kind::Thola) pending = event.seat;
    });
    platform::Image& badge = *engine().TholaImage;
    for (int guard = 0; guard < 60 * 900 && !match_driver::Finished(); ++guard) {
      if (pending >= 0) {
        const int32_t seat = pending;
        pending = -1;
        SCOPED_TRACE("Thola by seat " + std::to_string(seat));
        ASSERT_TRUE(until([&] { return badge.active(); }, 0.1)) << "no badge for the Thola";
        // Earlier Tholas' effects stay behind, broken: this one is whole.
        const ExplosionForce* fresh = nullptr;
        const auto findFresh = [&] {
          engine().visit([&](platform::Element& element) {
            auto* effect = dynamic_cast<ExplosionForce*>(&element);
            if (effect && !effect->broken() && effect->name() == "cardBreak") fresh = effect;
          });
          return fresh != nullptr;
        };
        ASSERT_TRUE(until(findFresh, 1.0)) << "the Thola card did not appear to shatter";
        const ExplosionForce& effect = *fresh;
        EXPECT_NEAR(badge.scale().x, 1.0f, 0.01f) << "the badge has settled when the card appears";
        ASSERT_NE(effect.cardImage(), nullptr);
        // The word runs across the badge's middle: none of it under the card.
        for (const float dx : {-50.0f, -25.0f, 0.0f, 25.0f, 50.0f})
          EXPECT_FALSE(effect.cardImage()->containsWorldPoint(badge.worldPosition() + platform::Vec2{dx, 0}))
              << "the card hides the badge's word at " << dx;
        EXPECT_TRUE(until([&] { return effect.broken(); }, 1.2)) << "the card did not shatter";
        EXPECT_TRUE(badge.active()) << "the badge shows on while the card shatters";
        (seat == 0 ? humanSeen : robotSeen) = true;
        if (HasFailure()) return;
      }
      if (match_driver::HumanMayThrow())
        match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
      frame();
    }
  }
  EXPECT_TRUE(robotSeen) << "no robot threw a Thola";
  EXPECT_TRUE(humanSeen) << "the human threw no Thola";
}
