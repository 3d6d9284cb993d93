#include "cards/deal.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <numeric>


namespace rules {

void Deal(MatchState& state, std::span<const int32_t> counts, std::span<const int32_t> deckOrder) {
  assert(deckOrder.size() == static_cast<size_t>(kDeckSize) && "a deal needs the whole deck");
  assert(std::accumulate(counts.begin(), counts.end(), 0) >= kDeckSize &&
         "hand sizes must cover the 52 cards");
  const auto seats = static_cast<int32_t>(counts.size());
  state.Reset(seats);
  for (int32_t i = 0; i < seats; ++i) state.PlayersData[static_cast<size_t>(i)].desideCardCount = counts[static_cast<size_t>(i)];
  state.First_Turn = 0;

  int32_t seat = 0;
  for (const int32_t index : deckOrder) {
    assert(index >= 0 && index < kDeckSize && "deck order names a card outside the deck");
    auto& info = state.PlayersData[static_cast<size_t>(seat)];
    if (static_cast<int32_t>(info.player_cards.size()) == info.desideCardCount && seat + 1 < seats) ++seat;
    auto& target = state.PlayersData[static_cast<size_t>(seat)];
    CARD& card = state.cards[static_cast<size_t>(index)];
    card._deckindex = seat == 0 ? 0 : -1;
    card.isHigh = false;
    target.player_cards.push_back(&card);
    if (index == kOpeningCardIndex) state.First_Turn = target.seatIndex;
  }
  // Pool order is hand order, so sorting the pointers sorts the hands as SortCardList1 would.
  for (auto& info : state.PlayersData) std::sort(info.player_cards.begin(), info.player_cards.end(), std::less<CARD*>());
}

std::array<int32_t, kDeckSize> FreshDeckOrder() {
  std::array<int32_t, kDeckSize> order{};
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace rules
