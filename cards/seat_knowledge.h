// What one seat knows at its turn, and deals of the rest that agree with it.
//
// A seat knows its own hand, the table's record (every card thrown, the tricks
// discarded and picked up, the suits each seat showed it lacks), every hand's
// size, the trick on the table, who leads, who has finished, and each seat's
// pick-up memory (everyone saw the pick-up). It never holds another seat's
// unseen cards: Of() copies only these, so whatever reads a SeatKnowledge
// cannot look into a hand.
//
// A deal "agrees" when every other seat holds its known cards plus unseen ones
// up to its hand size, none of a suit it showed it lacks. Deal() draws one such
// deal at random; when the void marks leave no way to place the cards (they
// always do for a real match), it places the rest ignoring them.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card_set.h"
#include "cards/match_state.h"
#include "cards/table_record.h"
#include "data/hand_sizes.h"

namespace platform {
class Random;
}

namespace rules {

struct SeatKnowledge {
  struct Memory {
    bool pickedUp = false;  // isLastTurnTholaBreak
    CardType suit = N;      // tholaCardType
  };
  struct Play {
    int8_t seat = -1;
    int8_t card = -1;  // canonical index
  };

  int32_t seat = -1;
  int32_t seats = 0;
  CardSet own = 0;
  TableRecord record;
  std::array<int32_t, kMaxSeats> sizes{};
  std::array<Memory, kMaxSeats> memory{};
  std::array<Play, kMaxSeats> trick{};
  int32_t trickCount = 0;
  bool thola = false;
  int32_t leader = -1;
  std::array<int8_t, kMaxSeats> finished{};
  int32_t finishedCount = 0;

  // The cards no seat has shown: in other hands, unseen by this seat.
  CardSet unseen() const;
  // The cards this seat may throw now: the follow rule applied, and only the
  // ace of spades for the opening lead.
  CardSet legal() const;

  static SeatKnowledge Of(const MatchState& state, const TableRecord& record, int32_t seat);
};

// The unseen cards drawn for each other seat (beside the cards it is known
// to hold), so that the whole deal agrees with `knowledge`.
std::array<CardSet, kMaxSeats> DealUnseen(const SeatKnowledge& knowledge, platform::Random& random);
// The same deal as a whole match in `out`, ready for `knowledge.seat` to
// throw. `out` keeps its pool; everything else is replaced.
void Deal(const SeatKnowledge& knowledge, platform::Random& random, MatchState& out);

}  // namespace rules
