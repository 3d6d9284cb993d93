#include "cards/table_record.h"

namespace rules {

namespace {

// The cards of `suit` with a value above / below `value`.
CardSet Above(CardType suit, int32_t value) {
  return SuitMask(suit) & ~((CardBit(CardIndex(suit, value)) << 1) - 1);
}
CardSet Below(CardType suit, int32_t value) { return SuitMask(suit) & (CardBit(CardIndex(suit, value)) - 1); }

// What a Classic robot's throw of `card` shows it did not hold.
CardSet ClassicRulesOut(const MatchState& before, int32_t seat, const CARD& card) {
  const CardType suit = card.card_type;
  const int32_t value = card.card_value;
  if (!before.trickCards.empty()) return Above(suit, value);  // following or a Thola: the suit's highest
  const auto& info = before.PlayersData[static_cast<size_t>(seat)];
  if (info.isLastTurnTholaBreak && info.tholaCardType == suit) return Below(suit, value);
  // Its highest card, the later suit on equal values.
  CardSet out = 0;
  for (int32_t other = 0; other < kSuitCount; ++other) {
    const auto type = static_cast<CardType>(other);
    out |= other > static_cast<int32_t>(suit) ? (Above(type, value) | CardBit(CardIndex(type, value)))
                                              : Above(type, value);
  }
  return out;
}

}  // namespace

void TableRecord::onThrow(const MatchState& before, int32_t seat, const CARD& card) {
  const auto s = static_cast<size_t>(seat);
  ++throws;
  known[s] &= ~CardBit(before.indexOf(card));
  if (!before.trickCards.empty()) {
    const CardType led = before.trickCards.front()->card_type;
    if (card.card_type != led) {
      voids[s] = static_cast<uint8_t>(voids[s] | (1u << static_cast<int32_t>(led)));
      ruledOut[s] |= SuitMask(led);
    }
  }
  if ((classicSeats >> seat & 1) != 0) ruledOut[s] |= ClassicRulesOut(before, seat, card);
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
