// The order of every hand: suits grouped S, F, L, K, ascending value within a
// suit. One deck holds no two equal cards, so the order is fully determined.
// Consequences the robots rely on: the last card of a suit is its highest, and
// among equal values the last one in the hand has the higher suit.
//
// Hands hold at most 52 cards and are nearly sorted after a pick-up, so an
// insertion sort is both simple and the fastest choice here.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cards/card.h"

namespace rules {

constexpr int32_t HandSortKey(const CARD& card) {
  return static_cast<int32_t>(card.card_type) * 16 + card.card_value;
}

// Sorts any list of card holders (pointers, views) in place by the CARD that
// `cardOf(element)` returns (a `const CARD&`), and returns the same list.
template <class List, class CardOf>
List& SortCardListBy(List& list, CardOf cardOf) {
  for (size_t i = 1; i < list.size(); ++i) {
    auto moving = std::move(list[i]);
    const int32_t key = HandSortKey(cardOf(moving));
    size_t j = i;
    while (j > 0 && HandSortKey(cardOf(list[j - 1])) > key) {
      list[j] = std::move(list[j - 1]);
      --j;
    }
    list[j] = std::move(moving);
  }
  return list;
}

}  // namespace rules

inline std::vector<CARD*>& SortCardList1(std::vector<CARD*>& list) {
  return rules::SortCardListBy(list, [](const CARD* card) -> const CARD& { return *card; });
}
