/*
 * Picks the Classic robot's card from a MatchState. RobotChooseCard sends an empty trick to the
 * leading rule and any other to the following rule, which plays the highest card of the led suit
 * or, lacking that suit, a Thola from the suit held fewest. The state is only read; the robot just
 * notes its own seat.
 */
#include "cards/robot_move.h"

#include <array>
#include <cassert>

#include "cards/trick_rules.h"

CARD* RobotMove::RobotChooseCard(const rules::MatchState& state, int32_t id) {
  // Set before the choice, because the leading rule finds its seat's pick-up memory through it.
  CurrentRoboId = id;
  const auto& hand = state.hand(id);
  if (hand.empty()) return nullptr;
  return state.trickCards.empty() ? GetPlayerCardWhenFirstTurn(state, hand)
                                     : GetPlayerCardWhenOtherTurn(state, hand);
}

CARD* RobotMove::GetPlayerCardWhenFirstTurn(const rules::MatchState& state, const rules::Hand& hand) {
  if (hand.empty()) return nullptr;
  const auto& info = state.PlayersData[static_cast<size_t>(CurrentRoboId)];
  const CardType tholaSuit = info.tholaCardType;
  if (info.isLastTurnTholaBreak && tholaSuit >= S && tholaSuit <= K) {
    const uint32_t suit = rules::SuitBits(hand.bits(), tholaSuit);
    // Skipped when the remembered suit is no longer held; the ordinary lead below then applies.
    if (suit != 0) return hand.cardAt(rules::LowestOfSuit(suit, tholaSuit));
  }
  return hand.cardAt(rules::HighestValueLastInHand(hand.bits()));
}

CARD* RobotMove::GetPlayerCardWhenOtherTurn(const rules::MatchState& state, const rules::Hand& hand) {
  const CARD* led = state.trickCards.front();
  const CARD* high = getTableHighCard(state);  // always of the led suit
  // Holding the led suit: its highest card. Otherwise a Thola; the throw
  // raises the table's Thola flag.
  if (isCardExist(hand, led->card_type)) return HighCardOfSameSuit(high ? *high : *led, hand);
  return GetTholaCard(hand);
}

rules::Hand RobotMove::GetTholaCardList(const rules::Hand& hand) {
  static constexpr std::array<CardType, rules::kSuitCount> kOrder = {F, S, L, K};
  std::array<int32_t, rules::kSuitCount> counts{};
  for (size_t i = 0; i < kOrder.size(); ++i) counts[i] = rules::SuitCount(hand.bits(), kOrder[i]);
  // Counts of F 3, S 0, L 2 and K 2 give 2, and the loop below takes the first suit with that
  // count, L.
  const int32_t fewest = GetMinimumCount(counts);
  if (fewest == 0) return hand.only(0);
  for (size_t i = 0; i < kOrder.size(); ++i) {
    if (counts[i] == fewest) return hand.only(rules::SuitMask(kOrder[i]));
  }
  return hand.only(0);
}

CARD* RobotMove::GetTholaCard(const rules::Hand& hand) {
  const auto suitCards = GetTholaCardList(hand);
  if (suitCards.empty()) return nullptr;
  // The list holds one suit in hand order, so its last card is the highest.
  return suitCards.back();
}

int32_t RobotMove::GetMinimumCount(std::span<const int32_t> numberList) {
  int32_t minimum = 0;
  for (const int32_t x : numberList) {
    // Zeros never replace a count already found, so the result is 0 only if every entry is 0.
    if (minimum == 0 || (x != 0 && x <= minimum)) minimum = x;
  }
  return minimum;
}

CARD* RobotMove::HighCardOfSameSuit(const CARD& obj, const rules::Hand& suitList) {
  const CardType suit = obj.card_type;
  // A card without a real suit has no matching cards, so it is turned away before the suit bits
  // are read.
  if (suit < S || suit > K) return nullptr;
  // Only the suit of obj matters; its rank does not limit the choice.
  const uint32_t bits = rules::SuitBits(suitList.bits(), suit);
  return bits == 0 ? nullptr : suitList.cardAt(rules::HighestOfSuit(bits, suit));
}

bool RobotMove::isCardExist(const rules::Hand& suitList, CardType type) { return rules::HoldsSuit(suitList, type); }

CARD* RobotMove::getTableHighCard(const rules::MatchState& state) {
  for (CARD* card : state.trickCards) {
    if (card->isHigh) return card;
  }
  return nullptr;
}
