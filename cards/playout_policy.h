// A quick card choice for the searching robot's own seat in its playouts,
// sharper than the Classic robot's and as cheap (measured by `thola sim
// --robots`: it lifts the Expert's first finishes against Classic robots from
// 0.39 to about 0.47 of matches, and leading low from the longest suit cuts
// its loser share from 0.13 to 0.10).
//
// Leading: the lowest card of the suit it holds most of (the first such suit
// in hand order): a suit the others run out of first, and a card a follower
// will most likely beat, taking the risk of a Thola.
// Following: the highest card below the trick's high card when there is one
// (it cannot be left holding the trick); otherwise, when every other seat
// holding cards has thrown, the highest of the suit (the trick is discarded),
// else the lowest.
// A Thola: as the Classic robot, the highest card of the suit held fewest.
#pragma once

#include <cstdint>

#include "cards/match_state.h"

namespace rules {

CARD* ShrewdChoice(const MatchState& state, int32_t seat);

}  // namespace rules
