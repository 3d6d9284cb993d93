#include "cards/playout_policy.h"

#include "cards/card_set.h"
#include "cards/robot_move.h"
#include "cards/trick_rules.h"

namespace rules {

namespace {

CARD* Lead(const Hand& hand) {
  int32_t longest = 0, count = -1;
  for (int32_t suit = 0; suit < kSuitCount; ++suit) {
    const int32_t held = SuitCount(hand.bits(), static_cast<CardType>(suit));
    if (held > count) {
      count = held;
      longest = suit;
    }
  }
  const auto type = static_cast<CardType>(longest);
  return hand.cardAt(LowestOfSuit(SuitBits(hand.bits(), type), type));
}

// Whether every other seat still holding cards has a card in the trick.
bool LastToThrow(const MatchState& state, int32_t seat) {
  for (int32_t s = 0; s < state.numOfPlayer(); ++s) {
    if (s == seat || state.hand(s).empty()) continue;
    bool thrown = false;
    for (const CARD* card : state.trickCards) thrown = thrown || card->_deckindex == s;
    if (!thrown) return false;
  }
  return true;
}

}  // namespace

CARD* ShrewdChoice(const MatchState& state, int32_t seat) {
  const Hand& hand = state.hand(seat);
  if (hand.empty()) return nullptr;
  if (state.trickCards.empty()) return Lead(hand);
  const CardType led = state.trickCards.front()->card_type;
  const uint32_t suit = SuitBits(hand.bits(), led);
  if (suit == 0) return RobotMove::GetTholaCard(hand);
  const CARD* high = RobotMove::getTableHighCard(state);
  const uint32_t below = high ? suit & ((1u << (high->card_value - kLowestValue)) - 1) : 0;
  if (below != 0) return hand.cardAt(HighestOfSuit(below, led));
  return hand.cardAt(LastToThrow(state, seat) ? HighestOfSuit(suit, led) : LowestOfSuit(suit, led));
}

}  // namespace rules
