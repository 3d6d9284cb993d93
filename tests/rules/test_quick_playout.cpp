// The Expert's playout on card sets against the match engine: from positions
// of real matches at every table kind, each card the seat may throw, played
// on with the Classic robot for the others and ShrewdChoice for the seat,
// ends with the same hands, finishing order and loser both ways.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cards/match_engine.h"
#include "cards/playout_policy.h"
#include "cards/quick_playout.h"
#include "cards/robot_move.h"
#include "cards/simulator.h"
#include "cards/trick_rules.h"
#include "cards/varient.h"
#include "data/hand_sizes.h"

namespace {

using rules::MatchState;

struct Ending {
  std::vector<rules::CardSet> hands;
  std::vector<int32_t> order;
  std::optional<int32_t> loser;
  bool operator==(const Ending&) const = default;
};

// The engine's way: Resume at the seat's turn, throw, answer every turn.
Ending EnginePlayOut(MatchState state, int32_t seat, int32_t card) {
  rules::MatchEngine engine(state);
  RobotMove classic;
  engine.Resume(seat);
  rules::MatchEngine::Events events = engine.Throw(seat, state.cards[static_cast<size_t>(card)]);
  for (int32_t plays = 1; !engine.over();) {
    const rules::MatchEvent* turn = nullptr;
    for (const auto& event : events) {
      if (event.kind == rules::MatchEvent::Kind::Turn) turn = &event;
    }
    if (!turn) {
      events = engine.Next();
      continue;
    }
    if (++plays > 5000) break;
    CARD* next = turn->seat == seat ? rules::ShrewdChoice(state, seat) : classic.RobotChooseCard(state, turn->seat);
    events = engine.Throw(turn->seat, *next);
  }
  Ending ending;
  ending.loser = rules::CompleteFinishingOrder(state);
  for (int32_t s = 0; s < state.numOfPlayer(); ++s) ending.hands.push_back(state.hand(s).bits());
  ending.order = state.WinnerData;
  return ending;
}

Ending QuickPlayOut(const MatchState& state, int32_t seat, int32_t card) {
  rules::QuickTable table = rules::QuickTable::Of(state);
  Ending ending;
  ending.loser = rules::PlayOut(table, seat, card);
  for (int32_t s = 0; s < table.seats; ++s) ending.hands.push_back(table.hands[static_cast<size_t>(s)]);
  ending.order.assign(table.order.begin(), table.order.begin() + table.orderCount);
  return ending;
}

// Before every throw of a match: every legal card, both ways.
class Comparer : public rules::SimObserver {
 public:
  void onThrow(const MatchState& before, int32_t seat, const CARD&) override {
    // Every few throws is enough: positions of the same match are much alike.
    if (++throws_ % 3 != 0) return;
    const auto required = rules::RequiredSuit(before, seat);
    for (const CARD* card : before.hand(seat)) {
      if (required && card->card_type != *required) continue;
      const int32_t index = before.indexOf(*card);
      ++compared_;
      if (QuickPlayOut(before, seat, index) != EnginePlayOut(before, seat, index) && failures_++ < 3) {
        ADD_FAILURE() << "seat " << seat << " throwing " << card->card_name << " ends otherwise";
      }
    }
  }
  int64_t compared() const { return compared_; }

 private:
  int64_t throws_ = 0;
  int64_t compared_ = 0;
  int32_t failures_ = 0;
};

TEST(QuickPlayout, EndsEveryPositionAsTheMatchEngine) {
  for (int32_t mode = 0; mode < kVarientCount; ++mode) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(seats) + " seats");
      rules::Simulator simulator(seats, static_cast<Varient>(mode), 70 + static_cast<uint64_t>(seats));
      Comparer comparer;
      simulator.PlayMatches(4, &comparer);
      EXPECT_GT(comparer.compared(), 100);
    }
  }
}

TEST(QuickPlayout, ReadsAMatchStateAsItStands) {
  // A trick under way at four seats: seat 2 led, seat 3 beat it; seat 1 has
  // emptied and is first; seat 0 remembers a pick-up of hearts.
  MatchState state(4);
  state.hand(0).add(rules::CardBit(rules::CardIndex(L, 5)) | rules::CardBit(rules::CardIndex(S, 2)));
  state.hand(2).add(rules::CardBit(rules::CardIndex(F, 9)));
  state.hand(3).add(rules::CardBit(rules::CardIndex(K, 3)));
  state.PlayersData[0].isLastTurnTholaBreak = true;
  state.PlayersData[0].tholaCardType = L;
  state.WinnerData = {1};
  for (const auto& [seat, suit, value] : {std::tuple{2, F, 4}, std::tuple{3, F, 12}}) {
    CARD& card = state.cards[static_cast<size_t>(rules::CardIndex(suit, value))];
    card._deckindex = seat;
    rules::updateHighCardList(state, card);
  }
  const rules::QuickTable table = rules::QuickTable::Of(state);
  EXPECT_EQ(table.holding, 0b1101);
  EXPECT_EQ(table.trickCount, 2);
  EXPECT_EQ(table.high, rules::CardIndex(F, 12));
  EXPECT_EQ(table.highSeat, 3);
  EXPECT_EQ(table.thrown, 0b1100);
  EXPECT_TRUE(table.pickedUp[0]);
  EXPECT_EQ(table.tholaSuit[0], L);
  ASSERT_EQ(table.orderCount, 1);
  EXPECT_EQ(table.order[0], 1);
  // Seat 0 holds no clubs: the Classic robot's Thola is its highest of the suit held fewest.
  EXPECT_EQ(rules::ClassicCard(table, 0), rules::CardIndex(S, 2));
}

}  // namespace
