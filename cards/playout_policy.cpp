/*
 * Runs ShrewdCard on a QuickTable built from a MatchState, turning -1 into null.
 */
#include "cards/playout_policy.h"

#include "cards/quick_playout.h"

namespace rules {

CARD* ShrewdChoice(const MatchState& state, int32_t seat) {
  const int32_t card = ShrewdCard(QuickTable::Of(state), seat);
  return card < 0 ? nullptr : state.hand(seat).cardAt(card);
}

}  // namespace rules
