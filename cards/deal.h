// The deal of one match.
//
// The 52 cards go out in deck order, seat by seat: a seat is filled up to its
// hand size before the next seat gets cards (the check comes once per card,
// before the card is given), and the last seat to receive cards takes all that
// remain. Sizes adding up to more than 52 therefore leave the last seats short:
// 10, 10, 10, 13, 13 gives 10, 10, 10, 13 and 9. They must add up to at least 52.
// The human's cards (seat 0) are marked 0, a robot's -1. Every hand is then
// sorted, and the holder of "K-14" leads the first trick.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cards/match_state.h"
#include "cards/varient.h"
#include "data/hand_sizes.h"

namespace platform {
class Random;
}

namespace rules {

// The table row as written for `mode`; `seats` must be 3..6.
inline std::span<const int32_t> HandSizeRow(Varient mode, int32_t seats) {
  return HandSizeRow(static_cast<int32_t>(mode), seats);
}

// Resets `state` to `counts.size()` seats with those hand sizes and deals the
// cards named by `deckOrder` (52 canonical card indexes, a permutation).
void Deal(MatchState& state, std::span<const int32_t> counts, std::span<const int32_t> deckOrder);

// The canonical order 0..51, the deck before its first shuffle.
std::array<int32_t, kDeckSize> FreshDeckOrder();

}  // namespace rules

// The hand size of every seat for one match (the Classic row shuffled).
std::vector<int32_t> DesideCardCounts(Varient mode, int32_t seats, platform::Random& random);
