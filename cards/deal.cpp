/*
 * Splits a permutation of the 52 cards into hands, and picks the hand sizes for a mode. Dealing
 * takes two passes: the first follows deck order to find each card's owner and the first leader,
 * the second follows pool order to fill the hands. The sizes from DesideCardCounts and a
 * permutation such as the one from FreshDeckOrder have the form Deal takes as input.
 */
#include "cards/deal.h"

#include <cassert>
#include <numeric>

#include "cards/shuffle.h"
#include "data/hand_sizes.h"

namespace rules {

void Deal(MatchState& state, std::span<const int32_t> counts, std::span<const int32_t> deckOrder) {
  assert(deckOrder.size() == static_cast<size_t>(kDeckSize) && "a deal needs the whole deck");
  assert(std::accumulate(counts.begin(), counts.end(), 0) >= kDeckSize &&
         "hand sizes must cover the 52 cards");
  const auto seats = static_cast<int32_t>(counts.size());
  // Reset sets the hand sizes to 0, so it has to run before they are filled in.
  state.Reset(seats);
  for (int32_t i = 0; i < seats; ++i) state.PlayersData[static_cast<size_t>(i)].desideCardCount = counts[static_cast<size_t>(i)];
  state.First_Turn = 0;

  // Decide each card's seat in deck order, then hand the cards out in pool
  // order: pool order is hand order, so every hand comes out sorted, exactly as
  // SortCardList1 would leave it, without a sort.
  std::array<int8_t, kDeckSize> seatOf{};
  std::array<bool, kDeckSize> named{};
  std::array<int32_t, kMaxSeats> given{};
  int32_t seat = 0;
  for (const int32_t index : deckOrder) {
    assert(index >= 0 && index < kDeckSize && "deck order names a card outside the deck");
    assert(!named[static_cast<size_t>(index)] && "deck order names a card twice");
    named[static_cast<size_t>(index)] = true;
    // With sizes 13, 13, 13, 13 the 14th card finds seat 0 holding 13 and moves on to seat 1. The
    // second test stops at the last seat, which keeps `seat` in range.
    if (given[static_cast<size_t>(seat)] == state.PlayersData[static_cast<size_t>(seat)].desideCardCount &&
        seat + 1 < seats) {
      ++seat;
    }
    ++given[static_cast<size_t>(seat)];
    seatOf[static_cast<size_t>(index)] = static_cast<int8_t>(seat);
    // Index 51 turns up once in a permutation, so this replaces the 0 set above.
    if (index == kOpeningCardIndex) state.First_Turn = state.PlayersData[static_cast<size_t>(seat)].seatIndex;
  }
  for (int32_t index = 0; index < kDeckSize; ++index) {
    const int32_t owner = seatOf[static_cast<size_t>(index)];
    CARD& card = state.cards[static_cast<size_t>(index)];
    card._deckindex = owner == 0 ? 0 : -1;
    card.isHigh = false;
    state.PlayersData[static_cast<size_t>(owner)].player_cards.push_back(&card);
  }
}

std::array<int32_t, kDeckSize> FreshDeckOrder() {
  std::array<int32_t, kDeckSize> order{};
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace rules

std::vector<int32_t> DesideCardCounts(Varient mode, int32_t seats, platform::Random& random) {
  const auto row = rules::HandSizeRow(mode, seats);
  // The row is a read-only view, so the shuffle needs its own copy. Modes other than Classic keep
  // the row's seat order and leave `random` untouched.
  std::vector<int32_t> counts(row.begin(), row.end());
  if (mode == Varient::Classic) rules::Shuffle(counts, random);
  return counts;
}
