#include "cards/robot_move.h"

#include <array>
#include <cassert>

CARD* RobotMove::RobotChooseCard(const rules::MatchState& state, int32_t id) {
  CurrentRoboId = id;
  const auto& hand = state.hand(id);
  if (hand.empty()) return nullptr;
  return state._DeckCardlist.empty() ? GetPlayerCardWhenFirstTurn(state, hand)
                                     : GetPlayerCardWhenOtherTurn(state, hand);
}

CARD* RobotMove::GetPlayerCardWhenFirstTurn(const rules::MatchState& state, std::span<CARD* const> hand) {
  const auto& info = state.PlayersData[static_cast<size_t>(CurrentRoboId)];
  const bool afterPickUp = info.isLastTurnTholaBreak;
  const CardType tholaSuit = info.tholaCardType;

  CARD* candidate = nullptr;
  if (afterPickUp) {
    for (CARD* card : hand) {
      if (card->card_type == tholaSuit && (!candidate || card->card_value <= candidate->card_value)) candidate = card;
    }
    if (candidate) return candidate;
  }
  for (CARD* card : hand) {
    if (!candidate || card->card_value >= candidate->card_value) candidate = card;
  }
  return candidate;
}

CARD* RobotMove::GetPlayerCardWhenOtherTurn(const rules::MatchState& state, std::span<CARD* const> hand) {
  const CARD* led = state._DeckCardlist.front();
  const CARD* high = getTableHighCard(state);  // always of the led suit
  // Holding the led suit: its highest card. Otherwise a Thola; the throw
  // raises the table's Thola flag.
  if (isCardExist(hand, led->card_type)) return HighCardOfSameSuit(high ? *high : *led, hand);
  return GetTholaCard(hand);
}

std::span<CARD* const> RobotMove::GetTholaCardList(std::span<CARD* const> hand) {
  // A sorted hand holds each suit as one run: count the runs in one pass.
  std::array<size_t, rules::kSuitCount> begin{}, count{};  // indexed by CardType
  for (size_t i = 0; i < hand.size(); ++i) {
    const CardType suit = hand[i]->card_type;
    if (suit < S || suit > K) continue;
    const auto s = static_cast<size_t>(suit);
    if (count[s]++ == 0) begin[s] = i;
  }
  static constexpr std::array<CardType, rules::kSuitCount> kOrder = {F, S, L, K};
  std::array<int32_t, rules::kSuitCount> counts{};
  for (size_t i = 0; i < kOrder.size(); ++i) counts[i] = static_cast<int32_t>(count[static_cast<size_t>(kOrder[i])]);
  const int32_t fewest = GetMinimumCount(counts);
  if (fewest == 0) return {};
  for (size_t i = 0; i < kOrder.size(); ++i) {
    if (counts[i] == fewest) {
      const auto s = static_cast<size_t>(kOrder[i]);
      return hand.subspan(begin[s], count[s]);
    }
  }
  return {};
}

CARD* RobotMove::GetTholaCard(std::span<CARD* const> hand) {
  const auto suitCards = GetTholaCardList(hand);
  if (suitCards.empty()) return nullptr;
  return HighCardOfSameSuit(*suitCards.front(), suitCards);
}

int32_t RobotMove::GetMinimumCount(std::span<const int32_t> numberList) {
  int32_t minimum = 0;
  for (const int32_t x : numberList) {
    if (minimum == 0 || (x != 0 && x <= minimum)) minimum = x;
  }
  return minimum;
}

CARD* RobotMove::HighCardOfSameSuit(const CARD& obj, std::span<CARD* const> suitList) {
  for (auto it = suitList.rbegin(); it != suitList.rend(); ++it) {
    if ((*it)->card_type == obj.card_type && (*it)->card_value > 0) return *it;
  }
  return nullptr;
}

bool RobotMove::isCardExist(std::span<CARD* const> suitList, CardType type) {
  for (const CARD* card : suitList) {
    if (card->card_type == type) return true;
  }
  return false;
}

CARD* RobotMove::getTableHighCard(const rules::MatchState& state) {
  for (CARD* card : state._DeckCardlist) {
    if (card->isHigh) return card;
  }
  return nullptr;
}
