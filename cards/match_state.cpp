#include "cards/match_state.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "data/hand_sizes.h"

namespace rules {

namespace {

// Room for every card, so throws and pick-ups never allocate.
void ReserveSeat(TablePlayerInfo& seat) { seat.player_cards.reserve(kDeckSize); }

}  // namespace

MatchState::MatchState() {
  for (int32_t i = 0; i < kDeckSize; ++i) cards[static_cast<size_t>(i)].setCardDetail(CardNames()[static_cast<size_t>(i)]);
  _DeckCardlist.reserve(kMaxSeats);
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
  const auto rebase = [&](const CARD* card) { return &cards[static_cast<size_t>(card - other.cards.data())]; };
  PlayersData = other.PlayersData;
  for (auto& seat : PlayersData) {
    ReserveSeat(seat);
    for (auto& card : seat.player_cards) card = rebase(card);
  }
  _DeckCardlist = other._DeckCardlist;
  _DeckCardlist.reserve(kMaxSeats);
  for (auto& card : _DeckCardlist) card = rebase(card);
  isThola = other.isThola;
  First_Turn = other.First_Turn;
  WinnerData = other.WinnerData;
  WinnerData.reserve(kMaxSeats);
}

void MatchState::insertIntoHand(int32_t seat, std::span<CARD* const> added) {
  assert(added.size() <= static_cast<size_t>(kMaxSeats) && "more cards than a trick holds");
  // At most six cards: an insertion sort of them first.
  std::array<CARD*, kMaxSeats> sorted{};
  for (size_t i = 0; i < added.size(); ++i) {
    size_t j = i;
    for (; j > 0 && std::less<CARD*>()(added[i], sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
    sorted[j] = added[i];
  }
  // Merge from the back, so each card moves once.
  auto& list = hand(seat);
  const size_t oldSize = list.size();
  list.resize(oldSize + added.size());
  auto from = static_cast<std::ptrdiff_t>(oldSize) - 1;
  auto take = static_cast<std::ptrdiff_t>(added.size()) - 1;
  for (auto to = static_cast<std::ptrdiff_t>(list.size()) - 1; take >= 0; --to) {
    assert(sorted[static_cast<size_t>(take)] >= cards.data() &&
           sorted[static_cast<size_t>(take)] < cards.data() + kDeckSize && "not a card of this match");
    if (from >= 0 && std::less<CARD*>()(sorted[static_cast<size_t>(take)], list[static_cast<size_t>(from)])) {
      list[static_cast<size_t>(to)] = list[static_cast<size_t>(from--)];
    } else {
      list[static_cast<size_t>(to)] = sorted[static_cast<size_t>(take--)];
    }
  }
}

CARD& MatchState::card(std::string_view name) {
  const auto index = CardIndexOf(name);
  assert(index && "not a card name");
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
    ReserveSeat(seat);
  }
  for (auto& card : cards) {
    card.isHigh = false;
    card._deckindex = -1;
  }
  _DeckCardlist.clear();
  isThola = false;
  First_Turn = -1;
  WinnerData.clear();
}

}  // namespace rules
