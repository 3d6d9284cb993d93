/*
 * Holds one match's cards and keeps the pointers to them valid when a match is copied. Hands and
 * trick refer to cards inside this object's own pool, so both copy paths go through rebaseFrom,
 * and Reset binds every seat to the same pool before a deal.
 */
#include "cards/match_state.h"

#include <algorithm>
#include <cassert>

#include "data/hand_sizes.h"

namespace rules {

MatchState::MatchState() {
  for (int32_t i = 0; i < kDeckSize; ++i) cards[static_cast<size_t>(i)].setCardDetail(CardNames()[static_cast<size_t>(i)]);
  trickCards.reserve(kMaxSeats);
  WinnerData.reserve(kMaxSeats);
}

MatchState::MatchState(int32_t seats) : MatchState() { Reset(seats); }

MatchState::MatchState(const MatchState& other) { rebaseFrom(other); }

MatchState& MatchState::operator=(const MatchState& other) {
  if (this != &other) rebaseFrom(other);
  return *this;
}

void MatchState::rebaseFrom(const MatchState& other) {
  cards = other.cards;
  // Turns a pointer into the other pool into the same index here: one to other.cards[17] becomes
  // &cards[17]. A plain copy would leave the trick pointing into another match.
  const auto rebase = [&](const CARD* card) { return &cards[static_cast<size_t>(card - other.cards.data())]; };
  PlayersData = other.PlayersData;
  for (auto& seat : PlayersData) seat.player_cards.setPool(cards.data());
  trickCards = other.trickCards;
  // Copying a vector does not promise its spare capacity, so the room for a full trick is reserved
  // again.
  trickCards.reserve(kMaxSeats);
  for (auto& card : trickCards) card = rebase(card);
  isThola = other.isThola;
  First_Turn = other.First_Turn;
  WinnerData = other.WinnerData;
  WinnerData.reserve(kMaxSeats);
}

void MatchState::insertIntoHand(int32_t seat, std::span<CARD* const> added) {
  auto& list = hand(seat);
  for (CARD* card : added) list.push_back(card);
}

CARD& MatchState::card(std::string_view name) {
  const auto index = CardIndexOf(name);
  assert(index && "not a card name");
  // Without asserts an unknown name gives card 0.
  return cards[static_cast<size_t>(index.value_or(0))];
}

void MatchState::Reset(int32_t seats) {
  assert(IsValidSeatCount(seats) && "a table has 3 to 6 seats");
  PlayersData.resize(static_cast<size_t>(seats));
  for (int32_t i = 0; i < seats; ++i) {
    auto& seat = PlayersData[static_cast<size_t>(i)];
    seat.desideCardCount = 0;
    seat.seatIndex = i;
    seat.isLastTurnTholaBreak = false;
    seat.tholaCardType = N;
    seat.player_cards.clear();
    seat.player_cards.setPool(cards.data());
  }
  for (auto& card : cards) {
    card.isHigh = false;
    card._deckindex = -1;
  }
  trickCards.clear();
  isThola = false;
  First_Turn = -1;
  WinnerData.clear();
}

}  // namespace rules
