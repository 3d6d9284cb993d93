// The searching robot's playout: a match played on to its end from a dealt
// position, on plain card sets. It follows the rules of trick_rules.h in the
// match engine's step order, with the Classic robot (RobotMove) moving every
// seat but one and ShrewdChoice moving that one, and ends exactly as the
// engine would (the tests play both from the same positions); it only leaves
// out what a playout never reads (card records, events, faces), so one costs
// a small copy and a few set operations a throw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "cards/card_set.h"
#include "cards/match_state.h"
#include "cards/seat_knowledge.h"
#include "data/hand_sizes.h"

namespace rules {

struct QuickTable {
  int32_t seats = 0;
  std::array<CardSet, kMaxSeats> hands{};
  uint8_t holding = 0;                        // bit s: seat s holds cards
  std::array<bool, kMaxSeats> pickedUp{};     // the pick-up memory, read at the seat's next lead
  std::array<int8_t, kMaxSeats> tholaSuit{};  // the suit of that Thola; -1 none
  CardSet trick = 0;      // the cards on the table
  uint8_t thrown = 0;     // bit s: seat s has a card in the trick
  int32_t trickCount = 0;
  int32_t led = -1;       // the first card of the trick
  int32_t last = -1;      // and the last
  int32_t high = -1;      // the trick's high card
  int32_t highSeat = -1;  // and who threw it
  bool thola = false;
  int32_t leader = -1;    // leads the next trick
  std::array<int8_t, kMaxSeats> order{};  // the finishing order
  int32_t orderCount = 0;

  static QuickTable Of(const MatchState& state);
  // The seat's knowledge with the other hands' unseen cards as `dealt`.
  static QuickTable Of(const SeatKnowledge& knowledge, const std::array<CardSet, kMaxSeats>& dealt);
};

// The Classic robot's card for `seat` (RobotMove's choice); -1 for an empty hand.
int32_t ClassicCard(const QuickTable& table, int32_t seat);
// The searching seat's own quick choice (see playout_policy.h); -1 for an empty hand.
int32_t ShrewdCard(const QuickTable& table, int32_t seat);

// `seat`, whose turn it is, throws `card`; the match is played on to its end
// and its finishing order completed. The loser, if any.
std::optional<int32_t> PlayOut(QuickTable& table, int32_t seat, int32_t card);

}  // namespace rules
