#include "cards/table_record.h"

namespace rules {

void TableRecord::onThrow(const MatchState& before, int32_t seat, const CARD& card) {
  const auto s = static_cast<size_t>(seat);
  ++throws;
  known[s] &= ~CardBit(before.indexOf(card));
  if (!before._DeckCardlist.empty()) {
    const CardType led = before._DeckCardlist.front()->card_type;
    if (card.card_type != led) voids[s] = static_cast<uint8_t>(voids[s] | (1u << static_cast<int32_t>(led)));
  }
}

void TableRecord::onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome) {
  CardSet cards = 0;
  for (const CARD* card : outcome.trick()) cards |= CardBit(resolved.indexOf(*card));
  if (outcome.pickedUp) {
    known[static_cast<size_t>(outcome.winner)] |= cards;
  } else {
    gone |= cards;
  }
}

}  // namespace rules
