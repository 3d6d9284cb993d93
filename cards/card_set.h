// A set of the 52 cards as one 64-bit word: bit i is the card of canonical
// index i (suit * 13 + value - 2). Canonical order is hand order, so walking
// the bits upwards visits a hand in order, a suit is one run of 13 bits, and
// its highest card is that run's top bit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "cards/card.h"

namespace rules {

using CardSet = uint64_t;

inline constexpr CardSet kSuitRun = (CardSet{1} << 13) - 1;

constexpr CardSet CardBit(int32_t index) { return CardSet{1} << index; }
constexpr CardSet SuitMask(CardType suit) { return kSuitRun << (static_cast<int32_t>(suit) * 13); }

// The cards of `suit` in `set`, shifted down so that bit 0 is its 2.
constexpr uint32_t SuitBits(CardSet set, CardType suit) {
  return static_cast<uint32_t>((set >> (static_cast<int32_t>(suit) * 13)) & kSuitRun);
}

// How many cards a set holds. Written out because a portable build has no
// population-count instruction, and the library call costs more than this.
constexpr int32_t CardCount(CardSet set) {
  set = set - ((set >> 1) & 0x5555555555555555ULL);
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int32_t>((set * 0x0101010101010101ULL) >> 56);
}

namespace detail {
// The number of cards in every possible suit run, looked up instead of counted.
inline constexpr auto kSuitRunCounts = [] {
  std::array<uint8_t, kSuitRun + 1> counts{};
  for (size_t run = 1; run < counts.size(); ++run) counts[run] = static_cast<uint8_t>(counts[run >> 1] + (run & 1));
  return counts;
}();
}  // namespace detail

constexpr int32_t SuitCount(CardSet set, CardType suit) { return detail::kSuitRunCounts[SuitBits(set, suit)]; }

// Canonical index of the highest / lowest card of a non-empty suit run.
constexpr int32_t HighestOfSuit(uint32_t bits, CardType suit) {
  return static_cast<int32_t>(suit) * 13 + 31 - std::countl_zero(bits);
}
constexpr int32_t LowestOfSuit(uint32_t bits, CardType suit) {
  return static_cast<int32_t>(suit) * 13 + std::countr_zero(bits);
}

// The card of the highest value in a non-empty set, the higher suit on equal
// values: the last such card in hand order.
constexpr int32_t HighestValueLastInHand(CardSet set) {
  // Each suit's top value, compared; later suits win ties.
  int32_t best = -1;
  int32_t bestValue = -1;
  for (int32_t suit = 0; suit < kSuitCount; ++suit) {
    const auto bits = SuitBits(set, static_cast<CardType>(suit));
    if (bits == 0) continue;
    const int32_t value = 31 - std::countl_zero(bits);
    if (value >= bestValue) {
      bestValue = value;
      best = suit * 13 + value;
    }
  }
  return best;
}

}  // namespace rules
