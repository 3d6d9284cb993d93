/*
 * Takes a trick from the throw to the payout by changing one shared MatchState in place. ThrowCard
 * tags each card with its seat in _deckindex, and IsTrickOver and GetHandWinnerIndex rely on that
 * tag. ResolveTrick needs the trick and the Thola flag intact, so ClearTrick must come after it.
 * IsMatchOver belongs after the resolution too, since a pick-up can refill an empty hand.
 */
#include "cards/trick_rules.h"

#include <algorithm>
#include <cassert>


namespace rules {

// When every hand is empty the loop ends back at its starting seat, so the result may hold no
// cards.
int32_t NextTurnSeat(const MatchState& state, int32_t id) {
  const int32_t seats = state.numOfPlayer();
  int32_t turn = id < seats ? id : 0;
  for (int32_t moves = 0; moves < seats && state.hand(turn).empty(); ++moves) {
    turn = turn + 1 < seats ? turn + 1 : 0;
  }
  return turn;
}

// With 4 seats and seat 0 out, seats 1, 2 and 3 throw and the turn returns to 1: three cards are
// fewer than four seats, but seat 1's tag on the table ends the trick.
bool IsTrickOver(const MatchState& state, int32_t turn) {
  const auto& trick = state.trickCards;
  if (trick.size() <= 1) return false;
  if (state.isThola || static_cast<int32_t>(trick.size()) >= state.numOfPlayer()) return true;
  return std::any_of(trick.begin(), trick.end(), [turn](const CARD* card) { return card->_deckindex == turn; });
}

void updateHighCardList(MatchState& state, CARD& card) {
  auto& trick = state.trickCards;
  bool high = true;
  if (!trick.empty()) {
    const auto current = std::find_if(trick.begin(), trick.end(), [](const CARD* c) { return c->isHigh; });
    assert(current != trick.end() && "a trick on the table always has a high card");
    high = current == trick.end() ||
           ((*current)->card_type == card.card_type && card.card_value >= (*current)->card_value);
  }
  // Assigned every time: a card picked up earlier may still carry an old mark.
  card.isHigh = high;
  // Old marks are cleared before the push: a 9 on a led 5 of its suit takes the mark, while a card
  // of another suit joins unmarked.
  if (high) {
    for (CARD* other : trick) other->isHigh = false;
  }
  trick.push_back(&card);
}

// Ignores isHigh: the best card starts as the lead and yields only to its own suit, so a Thola
// cannot win.
int32_t GetHandWinnerIndex(const MatchState& state) {
  const auto& trick = state.trickCards;
  assert(!trick.empty() && "no trick to win");
  const CARD* best = trick.front();
  for (const CARD* card : trick) {
    if (card->card_type == best->card_type && card->card_value >= best->card_value) best = card;
  }
  return best->_deckindex;
}

bool HoldsSuit(const Hand& hand, CardType suit) { return suit >= S && suit <= K && SuitBits(hand.bits(), suit) != 0; }

std::optional<CardType> RequiredSuit(const MatchState& state, int32_t seat) {
  if (state.trickCards.empty()) return std::nullopt;
  const CardType led = state.trickCards.front()->card_type;
  if (!HoldsSuit(state.hand(seat), led)) return std::nullopt;
  return led;
}

// Compares addresses: the card must be an element of this state's own cards array, and an equal
// copy is refused.
bool CanThrow(const MatchState& state, int32_t seat, const CARD& card) {
  const auto& hand = state.hand(seat);
  if (&card < state.cards.data() || &card >= state.cards.data() + kDeckSize || !hand.contains(&card)) return false;
  const auto required = RequiredSuit(state, seat);
  return !required || *required == card.card_type;
}

ThrowResult ThrowCard(MatchState& state, int32_t seat, CARD& card) {
  assert(CanThrow(state, seat, card) && "an illegal throw reached the rules");
  auto& hand = state.hand(seat);
  hand.erase(&card);
  ThrowResult result;
  result.emptied = hand.empty();
  // Recorded before the trick resolves, so a seat that then picks the trick up keeps its place in
  // the order.
  if (result.emptied) RecordEmptiedHand(state, seat);

  card._deckindex = seat;
  updateHighCardList(state, card);
  const auto& trick = state.trickCards;
  if (trick.size() > 1 && card.card_type != trick.front()->card_type) state.isThola = true;
  result.thola = state.isThola;
  return result;
}

void RecordEmptiedHand(MatchState& state, int32_t seat) {
  if (!state.hand(seat).empty() || state.WinnerData.size() >= 2) return;
  // A seat that emptied, picked up and emptied again is already in the order.
  if (std::find(state.WinnerData.begin(), state.WinnerData.end(), seat) != state.WinnerData.end()) return;
  state.WinnerData.push_back(seat);
}

TrickOutcome ResolveTrick(MatchState& state, int32_t winner) {
  const auto& trick = state.trickCards;
  assert(!trick.empty() && "no trick to resolve");
  assert(winner >= 0 && winner < state.numOfPlayer() && "winner outside the table");
  TrickOutcome outcome;
  outcome.winner = winner;
  outcome.count = static_cast<int32_t>(trick.size());
  std::copy(trick.begin(), trick.end(), outcome.cards.begin());
  state.First_Turn = winner;
  if (!state.isThola) return outcome;

  outcome.pickedUp = true;
  outcome.tholaSuit = trick.back()->card_type;
  auto& info = state.PlayersData[static_cast<size_t>(winner)];
  // CardCell accepts gestures only for _deckindex 0, so cards the human picks up must lose their
  // throwers' seats.
  if (winner == 0) {
    for (CARD* card : trick) card->_deckindex = 0;
  }
  // Merging each card in at its place gives the order SortCardList1 would.
  state.insertIntoHand(winner, trick);
  info.isLastTurnTholaBreak = true;
  info.tholaCardType = outcome.tholaSuit;
  return outcome;
}

// Both go together: a flag left set would report the next lead as a Thola and end that trick at
// two cards.
void ClearTrick(MatchState& state) {
  state.isThola = false;
  state.trickCards.clear();
}

int32_t SeatsHoldingCards(const MatchState& state) {
  return static_cast<int32_t>(std::count_if(state.PlayersData.begin(), state.PlayersData.end(),
                                            [](const TablePlayerInfo& seat) { return !seat.player_cards.empty(); }));
}

bool IsMatchOver(const MatchState& state) { return SeatsHoldingCards(state) < 2 || state.hand(0).empty(); }

// Appends on each call, so it must run once per match. With seat 0 recorded and hands of 0, 3, 5
// and 3 cards, seat 1 takes the second row (the strict comparison keeps the lower seat) and seat 2
// is the loser.
std::optional<int32_t> CompleteFinishingOrder(MatchState& state) {
  const int32_t seats = state.numOfPlayer();
  const auto recorded = [&](int32_t seat) {
    return std::find(state.WinnerData.begin(), state.WinnerData.end(), seat) != state.WinnerData.end();
  };
  if (state.WinnerData.size() == 1) {
    int32_t closest = -1;
    for (int32_t seat = 0; seat < seats; ++seat) {
      const auto size = state.hand(seat).size();
      if (size == 0 || recorded(seat)) continue;
      if (closest < 0 || size < state.hand(closest).size()) closest = seat;
    }
    if (closest >= 0) state.WinnerData.push_back(closest);
  }
  int32_t loser = -1;
  for (int32_t seat = 0; seat < seats; ++seat) {
    const auto size = state.hand(seat).size();
    if (size > 0 && (loser < 0 || size > state.hand(loser).size())) loser = seat;
  }
  if (loser < 0) return std::nullopt;
  state.WinnerData.push_back(loser);
  return loser;
}

// With 4 seats and a boot of 100, row 0 gets 100 + 2 x 100 x 80 / 100 = 260 and row 1 gets 140.
// Dividing last matters, as 80 / 100 in integers is 0.
int64_t Payout(int32_t seats, int64_t boot, int32_t row) {
  if (row != 0 && row != 1) return 0;
  if (seats <= 3) return row == 0 ? 2 * boot : 0;
  const int64_t share = row == 0 ? 80 : 20;
  return boot + (static_cast<int64_t>(seats - 2) * boot * share) / 100;
}

}  // namespace rules
