// The plain data of one match: the 52 cards, every seat's hand, the trick on
// the table, the Thola flag, who leads next and the finishing order.
//
// The cards live in a fixed pool in canonical order (see CardNames); a hand is
// a set of pool cards (see Hand) and the trick holds pointers into the pool,
// so a card moves between them and is never copied. Canonical order is hand
// order, so pool pointers sort like the cards. Copying a state rebases hands
// and trick onto the copy's own pool.
// Nothing here draws, waits or allocates once the lists have grown to size.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

#include "cards/card.h"
#include "cards/hand.h"

struct TablePlayerInfo {
  int32_t desideCardCount = 0;
  int32_t seatIndex = -1;
  // Set when this seat has just picked up a trick because of a Thola; read and
  // cleared by the robot the next time this seat leads.
  bool isLastTurnTholaBreak = false;
  CardType tholaCardType = N;          // suit of the Thola card that ended that trick
  rules::Hand player_cards;            // always in hand order
};

namespace rules {

struct MatchState {
  std::array<CARD, kDeckSize> cards;          // the pool; cards[i] is CardNames()[i]
  std::vector<TablePlayerInfo> PlayersData;   // index = seat; seat 0 is the human
  std::vector<CARD*> trickCards;              // the trick, in throw order
  bool isThola = false;                       // a Thola was thrown into the trick
  int32_t First_Turn = -1;                    // the seat that leads the next trick
  std::vector<int32_t> WinnerData;            // finishing order, as seats

  MatchState();
  explicit MatchState(int32_t seats);
  MatchState(const MatchState& other);
  MatchState& operator=(const MatchState& other);

  int32_t numOfPlayer() const { return static_cast<int32_t>(PlayersData.size()); }
  Hand& hand(int32_t seat) {
    assert(seat >= 0 && seat < numOfPlayer() && "seat outside the table");
    return PlayersData[static_cast<size_t>(seat)].player_cards;
  }
  const Hand& hand(int32_t seat) const {
    assert(seat >= 0 && seat < numOfPlayer() && "seat outside the table");
    return PlayersData[static_cast<size_t>(seat)].player_cards;
  }
  CARD& card(std::string_view name);  // the pool card of a face name; asserts it exists
  int32_t indexOf(const CARD& card) const { return static_cast<int32_t>(&card - cards.data()); }

  // Puts pool cards into the seat's hand, each at its place in hand order.
  void insertIntoHand(int32_t seat, std::span<CARD* const> cards);

  // Fresh seats (empty hands, default play fields), empty trick and finishing
  // order, every card back to its dealt defaults. Keeps the cards' faces.
  void Reset(int32_t seats);

 private:
  void rebaseFrom(const MatchState& other);
};

}  // namespace rules
