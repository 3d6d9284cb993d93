/*
 * Checks the rules of a single trick and of the match end on small hand-built states, mostly as
 * tables of cases. A state is dealt with MakeState, cards are thrown with Play, and the result is
 * read in the order a real turn uses: NextTurnSeat, IsTrickOver, GetHandWinnerIndex, ResolveTrick,
 * then ClearTrick. That order matters, because the winner comes from the cards on the table and
 * ClearTrick removes them. The later tests follow the finishing order from the first emptied hand
 * to the payout.
 */
#include <gtest/gtest.h>

#include "cards/robot_move.h"
#include "cards/trick_rules.h"
#include "rules_fixture.h"

namespace {

using rules::MatchState;
using rules::testing::MakeState;
using rules::testing::Names;
using rules::testing::NamesOf;
using rules::testing::Play;

struct Throw {
  int32_t seat;
  std::string card;
};

// The hands must include the cards about to be thrown, since Play takes each one out of its hand.
// A seat whose last card goes this way is already in WinnerData when the state is returned.
MatchState WithTrick(const std::vector<Names>& hands, const std::vector<Throw>& plays) {
  MatchState state = MakeState(hands);
  for (const auto& t : plays) Play(state, t.seat, t.card);
  return state;
}

TEST(FollowRule, WhoMayThrowWhat) {
  struct Case {
    const char* name;
    std::vector<Names> hands;
    std::vector<Throw> plays;
    int32_t seat;
    Names allowed;
  };
  // With S-10 led, a hand of S-3, S-8 and K-9 may answer only with the two spades, while F-3 and
  // K-9 are both allowed because that hand has no spade to follow with.
  const std::vector<Case> cases = {
      {"leader throws anything", {{"S-3", "K-9"}, {"L-4"}, {"F-5"}}, {}, 0, {"S-3", "K-9"}},
      {"must follow the led suit", {{"S-3", "S-8", "K-9"}, {"S-10", "L-4"}, {"F-5"}}, {{1, "S-10"}}, 0, {"S-3", "S-8"}},
      {"no led suit: anything", {{"F-3", "K-9"}, {"S-10", "L-4"}, {"F-5"}}, {{1, "S-10"}}, 0, {"F-3", "K-9"}},
      {"led suit not the high suit", {{"L-2", "K-9"}, {"L-4", "S-2"}, {"L-12"}}, {{1, "L-4"}, {2, "L-12"}}, 0, {"L-2"}},
  };
  for (const auto& c : cases) {
    const MatchState state = WithTrick(c.hands, c.plays);
    Names allowed;
    // Walks the hand in its sorted order, so the expected names have to be listed in that order
    // too.
    for (const CARD* card : state.hand(c.seat)) {
      if (rules::CanThrow(state, c.seat, *card)) allowed.push_back(card->card_name);
    }
    EXPECT_EQ(allowed, c.allowed) << c.name;
  }
  // A card that is not in the hand is never a legal throw.
  MatchState state = MakeState({{"S-3"}, {"S-4"}, {"S-5"}});
  // The table is empty, so the follow rule would permit any card. Only the check that the card is
  // in seat 0's own hand can reject it.
  EXPECT_FALSE(rules::CanThrow(state, 0, state.card("S-4")));
}

// Counts marks on the table only. A mark on a card still in a hand does not show here until that
// card is thrown.
int CountHigh(const MatchState& state) {
  int highs = 0;
  for (const CARD* card : state.trickCards) highs += card->isHigh ? 1 : 0;
  return highs;
}

// The mark moves only to a higher card of the led suit. For S-9, S-12, S-10, S-2 it passes from
// the 9 to the 12 and stays there. K-14 on a spade trick has the higher rank but not the suit, so
// it sets isThola and seat 1 still wins with S-12.
TEST(HighCard, ExactlyOneAndTheWinner) {
  struct Case {
    const char* name;
    std::vector<Names> hands;
    std::vector<Throw> plays;
    std::string high;
    int32_t winner;
    bool thola;
  };
  const std::vector<Case> cases = {
      {"leader alone", {{"S-9", "F-3"}, {"S-12"}, {"L-5"}, {"F-2"}}, {{0, "S-9"}}, "S-9", 0, false},
      {"higher follow takes over", {{"S-9"}, {"S-12"}, {"S-10"}, {"S-2"}},
       {{0, "S-9"}, {1, "S-12"}, {2, "S-10"}, {3, "S-2"}}, "S-12", 1, false},
      {"lower follows leave it", {{"S-9"}, {"S-2"}, {"S-3"}, {"F-2"}}, {{0, "S-9"}, {1, "S-2"}, {2, "S-3"}}, "S-9", 0,
       false},
      {"a Thola never wins", {{"S-9"}, {"S-12"}, {"K-14", "L-5"}, {"F-2"}}, {{0, "S-9"}, {1, "S-12"}, {2, "K-14"}},
       "S-12", 1, true},
  };
  for (const auto& c : cases) {
    const MatchState state = WithTrick(c.hands, c.plays);
    EXPECT_EQ(CountHigh(state), 1) << c.name;
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(RobotMove::getTableHighCard(state), nullptr);
    EXPECT_EQ(RobotMove::getTableHighCard(state)->card_name, c.high) << c.name;
    EXPECT_EQ(rules::GetHandWinnerIndex(state), c.winner) << c.name;
    EXPECT_EQ(state.isThola, c.thola) << c.name;
  }
}

TEST(HighCard, StaleMarkOnAPickedUpCardIsCleared) {
  // S-3 still carries the mark of a trick it won before it was picked up.
  MatchState state = MakeState({{"S-9", "F-3"}, {"S-3", "F-4"}, {"S-5"}});
  state.card("S-3").isHigh = true;
  Play(state, 0, "S-9");
  // Throwing S-3 under S-9 has to drop its old mark. If it stayed, two cards would be marked and
  // the winner would be ambiguous.
  Play(state, 1, "S-3");
  EXPECT_EQ(CountHigh(state), 1);
  EXPECT_TRUE(state.card("S-9").isHigh);
  EXPECT_EQ(rules::GetHandWinnerIndex(state), 0);
}

TEST(TrickOver, AfterTheTurnMovesOn) {
  struct Case {
    const char* name;
    std::vector<Names> hands;
    std::vector<Throw> plays;
    int32_t nextTurn;  // the seat the turn moves to, empty hands skipped
    bool over;
  };
  // In these rows a trick ends when the turn comes back to the seat that led, or at once on a
  // Thola. The number of cards alone does not decide it: two cards are enough when the third seat
  // is empty, while three of four are not.
  const std::vector<Case> cases = {
      {"one card is never over", {{"S-2", "S-3"}, {"S-4"}, {"S-5"}}, {{0, "S-2"}}, 1, false},
      {"four of four: over", {{"S-2", "L-2"}, {"S-4", "L-3"}, {"S-5", "L-4"}, {"S-6", "L-5"}},
       {{0, "S-2"}, {1, "S-4"}, {2, "S-5"}, {3, "S-6"}}, 0, true},
      {"three of four: going on", {{"S-2", "L-2"}, {"S-4", "L-3"}, {"S-5", "L-4"}, {"S-6", "L-5"}},
       {{0, "S-2"}, {1, "S-4"}, {2, "S-5"}}, 3, false},
      {"a Thola ends it at once", {{"S-2", "L-2"}, {"L-3"}, {"S-5"}, {"S-6"}}, {{0, "S-2"}, {1, "L-3"}}, 2, true},
      // Three players, seat 2 emptied: after seats 0 and 1 the turn is back at 0.
      {"emptied seat skipped", {{"S-2", "L-2"}, {"S-4", "L-3"}, {}}, {{0, "S-2"}, {1, "S-4"}}, 0, true},
      {"last card thrown, seat skipped at once", {{"S-2", "L-2"}, {"S-4", "L-3"}, {"S-9"}},
       {{2, "S-9"}, {0, "S-2"}}, 1, false},
  };
  for (const auto& c : cases) {
    const MatchState state = WithTrick(c.hands, c.plays);
    // The seat after the last thrower may be one past the end. After seat 3 of four this passes 4,
    // and NextTurnSeat wraps it to 0.
    const int32_t turn = rules::NextTurnSeat(state, c.plays.back().seat + 1);
    EXPECT_EQ(turn, c.nextTurn) << c.name;
    EXPECT_EQ(rules::IsTrickOver(state, turn), c.over) << c.name;
  }
}

TEST(TurnOrder, SkipsEmptyHandsAndWraps) {
  const MatchState state = MakeState({{"S-2"}, {}, {"S-3"}, {}, {}});
  // The seat passed in is itself the first candidate. Seat 1 is empty here, so the search moves on
  // to 2; from 3 it passes 3 and 4 and wraps to 0.
  EXPECT_EQ(rules::NextTurnSeat(state, 1), 2);
  EXPECT_EQ(rules::NextTurnSeat(state, 3), 0);
  EXPECT_EQ(rules::NextTurnSeat(state, 5), 0);  // past the last seat
  const MatchState empty = MakeState({{}, {}, {}});
  EXPECT_EQ(rules::NextTurnSeat(empty, 1), 1);  // one full round, then gives up
}

TEST(Resolution, DiscardOrPickUp) {
  // Four players; seat 2 cannot follow spades and breaks with L-12.
  MatchState state = WithTrick({{"S-5", "F-2"}, {"S-13", "K-3"}, {"L-12", "L-6", "F-9"}, {"S-7"}},
                               {{0, "S-5"}, {1, "S-13"}, {2, "L-12"}});
  // Seat 3 still holds S-7 and has not played, yet the trick is over, because the Thola cuts it
  // short.
  ASSERT_TRUE(rules::IsTrickOver(state, 3));
  const auto outcome = rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  EXPECT_EQ(outcome.winner, 1);
  EXPECT_TRUE(outcome.pickedUp);
  EXPECT_EQ(outcome.tholaSuit, L);
  EXPECT_EQ(NamesOf(outcome.trick()), (Names{"S-5", "S-13", "L-12"}));
  // The winner gets back its own S-13 along with the other two cards, merged into the sorted hand
  // next to the K-3 it had kept.
  EXPECT_EQ(NamesOf(state.hand(1)), (Names{"S-5", "S-13", "L-12", "K-3"}));
  // The picker's record keeps that it was broken and with which suit. These fields belong to the
  // player, not to the trick.
  EXPECT_TRUE(state.PlayersData[1].isLastTurnTholaBreak);
  EXPECT_EQ(state.PlayersData[1].tholaCardType, L);
  EXPECT_EQ(state.First_Turn, 1);
  rules::ClearTrick(state);
  EXPECT_FALSE(state.isThola);
  EXPECT_TRUE(state.trickCards.empty());

  // Everyone follows: the cards leave the game, the winner leads.
  MatchState discard = WithTrick({{"S-5", "F-2"}, {"S-13", "K-3"}, {"S-2", "L-6"}, {"S-7", "F-3"}},
                                 {{0, "S-5"}, {1, "S-13"}, {2, "S-2"}, {3, "S-7"}});
  // The winner is worked out before the call, while the marked card is still on the table.
  const auto thrown = rules::ResolveTrick(discard, rules::GetHandWinnerIndex(discard));
  EXPECT_FALSE(thrown.pickedUp);
  EXPECT_EQ(thrown.count, 4);
  EXPECT_EQ(discard.First_Turn, 1);
  // S-13 does not return: without a Thola all four cards leave play and only the unthrown K-3
  // remains.
  EXPECT_EQ(NamesOf(discard.hand(1)), (Names{"K-3"}));
  EXPECT_FALSE(discard.PlayersData[1].isLastTurnTholaBreak);
}

TEST(Resolution, HumanPickUpMarksTheCardsAsTheHumans) {
  MatchState state = WithTrick({{"S-14", "F-2"}, {"L-3", "K-3"}, {"S-2"}}, {{0, "S-14"}, {1, "L-3"}});
  const auto outcome = rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  EXPECT_EQ(outcome.winner, 0);
  EXPECT_EQ(NamesOf(state.hand(0)), (Names{"S-14", "F-2", "L-3"}));
  // L-3 came from seat 1, so its owner index has to change to 0. The winner of a later trick is
  // the owner of its high card, and an old index would credit the wrong seat.
  for (const CARD* card : state.hand(0)) EXPECT_EQ(card->_deckindex, 0);
}

TEST(Resolution, LastCardWinnerLetsTheNextSeatLead) {
  // Seat 1 throws its last card and wins a trick without Thola.
  MatchState state = WithTrick({{"S-2", "F-2"}, {"S-14"}, {"S-3", "L-2"}}, {{0, "S-2"}, {1, "S-14"}, {2, "S-3"}});
  rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  rules::ClearTrick(state);
  // First_Turn names the winner even though its hand is empty. The lead is settled by
  // NextTurnSeat, which skips seat 1 and gives it to seat 2. The match goes on because seats 0 and
  // 2 still hold cards.
  EXPECT_EQ(state.First_Turn, 1);
  EXPECT_FALSE(rules::IsMatchOver(state));
  EXPECT_EQ(rules::NextTurnSeat(state, state.First_Turn), 2);
  EXPECT_EQ(state.WinnerData, std::vector<int32_t>{1});
}

TEST(FinishingOrder, EmptiedPickerPlaysOnAndStaysRecorded) {
  // Seat 1 throws its last card (the high spade), seat 2 breaks: seat 1 picks up.
  MatchState state = WithTrick({{"S-2", "F-2", "F-3"}, {"S-14"}, {"L-9", "L-10"}}, {{0, "S-2"}, {1, "S-14"}});
  // Seat 1 is recorded as soon as its last card is thrown, before the trick is decided.
  EXPECT_EQ(state.WinnerData, std::vector<int32_t>{1});
  EXPECT_EQ(rules::NextTurnSeat(state, 2), 2);
  EXPECT_FALSE(rules::IsTrickOver(state, 2));
  EXPECT_TRUE(Play(state, 2, "L-9").thola);
  EXPECT_TRUE(rules::IsTrickOver(state, rules::NextTurnSeat(state, 3)));
  rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  rules::ClearTrick(state);
  // S-14 was the high spade when L-9 broke the trick, so seat 1 takes all three cards and is back
  // in play. Its place in the finishing order is kept all the same.
  EXPECT_EQ(NamesOf(state.hand(1)), (Names{"S-2", "S-14", "L-9"}));
  EXPECT_FALSE(rules::IsMatchOver(state));
  EXPECT_EQ(state.WinnerData, std::vector<int32_t>{1});
}

TEST(FinishingOrder, ASeatEntersOnce) {
  // Seat 1 was recorded, picked up, and now empties again: the second row stays free.
  MatchState state = MakeState({{"S-2", "F-2"}, {"S-9"}, {"S-3"}, {"S-4", "K-2"}});
  state.WinnerData = {1};
  Play(state, 0, "S-2");
  // The throw still reports an emptied hand, but the seat is already listed, so no row is added.
  // Seat 2 can then take the second row two lines below.
  EXPECT_TRUE(Play(state, 1, "S-9").emptied);
  EXPECT_EQ(state.WinnerData, std::vector<int32_t>{1});
  Play(state, 2, "S-3");
  EXPECT_EQ(state.WinnerData, (std::vector<int32_t>{1, 2}));
  // Only two are ever recorded.
  MatchState full = MakeState({{"S-2", "F-2"}, {"S-9"}, {"S-3"}, {"S-4"}});
  full.WinnerData = {1, 2};
  Play(full, 0, "S-2");
  // Seat 3 empties its hand after both rows are taken, so the order does not change.
  Play(full, 3, "S-4");
  EXPECT_EQ(full.WinnerData, (std::vector<int32_t>{1, 2}));
}

TEST(MatchEnd, HumanEmptyingFirstEndsTheMatch) {
  // The human throws the last card; the trick is discarded; robots still hold cards.
  MatchState state = WithTrick({{"S-9"}, {"S-3", "F-5"}, {"S-4", "L-5"}, {"S-5", "K-5"}},
                               {{0, "S-9"}, {1, "S-3"}, {2, "S-4"}, {3, "S-5"}});
  EXPECT_EQ(state.WinnerData, std::vector<int32_t>{0});
  rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  rules::ClearTrick(state);
  // Three seats still hold cards, but an empty hand at seat 0 is enough to end the match. An
  // emptied robot seat has no such effect while two or more seats hold cards.
  EXPECT_TRUE(rules::IsMatchOver(state));
  EXPECT_EQ(rules::SeatsHoldingCards(state), 3);

  // One seat left holding cards also ends it; two do not.
  EXPECT_TRUE(rules::IsMatchOver(MakeState({{"S-2"}, {}, {}})));
  EXPECT_FALSE(rules::IsMatchOver(MakeState({{"S-2"}, {"S-3"}, {}})));
  // Two seats hold cards, as in the case above, but here seat 0 is not one of them.
  EXPECT_TRUE(rules::IsMatchOver(MakeState({{}, {"S-3"}, {"S-4"}})));
}

TEST(MatchEnd, EmptySeatAskedToThrowEndsTheMatch) {
  // Seat 3 emptied earlier; the last three cards of the table fall into one
  // trick. The turn finds no hand with cards and stops at seat 3, whose turn it
  // is with three of four cards down: it has nothing to throw, so the match ends.
  MatchState state = WithTrick({{"S-2"}, {"S-3"}, {"S-4"}, {}}, {{0, "S-2"}, {1, "S-3"}, {2, "S-4"}});
  // Replaces the order that the three throws recorded, so that seat 3 counts as having finished
  // before this trick.
  state.WinnerData = {3, 0};
  const int32_t turn = rules::NextTurnSeat(state, 3);
  EXPECT_EQ(turn, 3);
  EXPECT_FALSE(rules::IsTrickOver(state, turn));
  RobotMove robot;
  EXPECT_EQ(robot.RobotChooseCard(state, turn), nullptr);
  // With no cards in any hand there is nobody to name as loser, and both rows are already filled,
  // so the order is left alone.
  EXPECT_EQ(rules::CompleteFinishingOrder(state), std::nullopt);
  EXPECT_EQ(state.WinnerData, (std::vector<int32_t>{3, 0}));
}

TEST(FinishingOrder, CompletionRows) {
  struct Case {
    const char* name;
    std::vector<Names> hands;
    std::vector<int32_t> recorded;
    std::vector<int32_t> finish;
    std::optional<int32_t> loser;
  };
  // An open second row goes to the seat with the fewest cards among those still holding some, then
  // the seat with the most is added as loser. Hand sizes 0, 2, 1, 3 with seat 0 recorded give {0,
  // 2, 3}. With sizes 0, 2, 2, 1, 1 the ties fall to seats 3 and 1. If only seat 1 holds cards, it
  // is both fewest and most and appears twice.
  const std::vector<Case> cases = {
      {"two finishers, most cards loses", {{}, {"S-2", "S-3"}, {}, {"S-4"}}, {0, 2}, {0, 2, 1}, 1},
      {"one finisher: fewest cards second", {{}, {"S-2", "S-3"}, {"S-4"}, {"S-5", "S-6", "S-7"}}, {0}, {0, 2, 3}, 3},
      {"ties go to the lowest seat", {{}, {"S-2", "S-3"}, {"S-4", "S-5"}, {"S-6"}, {"S-7"}}, {0}, {0, 3, 1}, 1},
      {"one robot fills both rows", {{}, {"S-2", "S-3"}, {}}, {0}, {0, 1, 1}, 1},
      {"every hand empty: no loser", {{}, {}, {}}, {1, 0}, {1, 0}, std::nullopt},
      {"the human holding most cards loses", {{"S-2", "S-3", "S-4"}, {}, {}, {"S-5"}}, {1, 2}, {1, 2, 0}, 0},
  };
  for (const auto& c : cases) {
    MatchState state = MakeState(c.hands);
    state.WinnerData = c.recorded;
    EXPECT_EQ(rules::CompleteFinishingOrder(state), c.loser) << c.name;
    EXPECT_EQ(state.WinnerData, c.finish) << c.name;
  }
}

TEST(Payout, SharesOfThePot) {
  struct Case {
    int32_t seats;
    int64_t boot;
    int64_t first, second;
  };
  // The pot is seats times boot. Four seats at 100 make 400, split 260 and 140; five at 500 make
  // 2500, split 1700 and 800; six at 100 make 600, split 420 and 180.
  const std::vector<Case> cases = {
      {3, 1000, 2000, 0}, {4, 100, 260, 140}, {5, 500, 1700, 800}, {6, 100, 420, 180},
      {4, 5'000'000'000'000LL, 13'000'000'000'000LL, 7'000'000'000'000LL},  // 64-bit, no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::Payout(c.seats, c.boot, 0), c.first) << c.seats;
    EXPECT_EQ(rules::Payout(c.seats, c.boot, 1), c.second) << c.seats;
    EXPECT_EQ(rules::Payout(c.seats, c.boot, 2), 0);
    // Three seats are left out because only the first place is paid there: 2000 of the 3000 in the
    // pot.
    if (c.seats >= 4) {
      EXPECT_EQ(c.first + c.second, c.seats * c.boot);
    }
  }
}

}  // namespace
