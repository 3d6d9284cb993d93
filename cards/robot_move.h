// The robots' strategy: one deterministic choice from the seat's own hand, the
// trick on the table and what the seat remembers of its last pick-up. It never
// looks at other hands, and relies on hands being in hand order.
//
// Leading: on the first lead after a Thola pick-up, the lowest card of the
// Thola's suit (the hand always holds one: at least the Thola card itself);
// otherwise the highest card, the later one on equal values (the higher suit).
// The pick-up memory is read here and cleared by the engine's step when the
// seat leads, whichever rule applied.
//
// Following: holding the led suit, the highest card of it, whether or not it
// beats the table. Holding none, a Thola: the highest card of the suit held
// fewest (suits not held are ignored; ties go F, then S, then L, then K).
//
// A choice that finds nothing returns null (the "value not positive" card).
#pragma once

#include <cstdint>
#include <span>

#include "cards/match_state.h"

class RobotMove {
 public:
  int32_t CurrentRoboId = -1;  // the seat being decided for

  // The card seat `id` throws now, or null for an empty hand. Reads the state
  // only; the engine's step throws the card and updates the flags.
  CARD* RobotChooseCard(const rules::MatchState& state, int32_t id);

  CARD* GetPlayerCardWhenFirstTurn(const rules::MatchState& state, const rules::Hand& hand);
  CARD* GetPlayerCardWhenOtherTurn(const rules::MatchState& state, const rules::Hand& hand);

  // The highest card of the suit the hand holds fewest of.
  static CARD* GetTholaCard(const rules::Hand& hand);
  // The cards of that suit.
  static rules::Hand GetTholaCardList(const rules::Hand& hand);
  // The smallest non-zero number, 0 when all are 0 or the list is empty.
  static int32_t GetMinimumCount(std::span<const int32_t> numberList);
  // The highest card of `suitList` with obj's suit.
  static CARD* HighCardOfSameSuit(const CARD& obj, const rules::Hand& suitList);
  static bool isCardExist(const rules::Hand& suitList, CardType type);
  static CARD* getTableHighCard(const rules::MatchState& state);
};
