// Builds match states from card names, so rule tests read like the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/match_state.h"
#include "cards/trick_rules.h"

namespace rules::testing {

using Names = std::vector<std::string>;

// A state whose seats hold exactly these hands (sorted), nothing on the table.
inline MatchState MakeState(const std::vector<Names>& hands) {
  MatchState state(static_cast<int32_t>(hands.size()));
  for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat) {
    for (const auto& name : hands[static_cast<size_t>(seat)]) {
      CARD& card = state.card(name);
      card._deckindex = seat == 0 ? 0 : -1;
      state.hand(seat).push_back(&card);  // a hand keeps itself in hand order
    }
  }
  return state;
}

// Any list of card pointers: a hand, a trick.
template <class Cards>
Names NamesOf(const Cards& cards) {
  Names names;
  for (const CARD* card : cards) names.push_back(card->card_name);
  return names;
}

// Throws a named card for a seat through the rules.
inline ThrowResult Play(MatchState& state, int32_t seat, std::string_view name) {
  return ThrowCard(state, seat, state.card(name));
}

}  // namespace rules::testing
