// What the whole table has seen of a match: every card thrown, which tricks
// left the game and which were picked up (and by whom), and which suits each
// seat showed it had none of. Every seat sees the same; a seat's knowledge is
// this record plus its own hand (see SeatKnowledge).
//
// A seat's cards are of two kinds: those it picked up (everyone saw them go
// in, and they stay known until thrown) and the rest of its deal, which only
// it has seen. A Thola on a led suit shows the seat held none of that suit
// then; every card it gained later was a picked-up, known one, so its unseen
// cards never hold that suit.
//
// A seat known to play the Classic robot shows more: it follows with its
// highest card of the led suit, leads its highest card (the later suit on
// equal values) or, first after a pick-up, its lowest of the Thola's suit,
// and throws a Thola as the highest of its suit. Each such throw rules out
// the cards it would have thrown instead, for the rest of its unseen cards.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card_set.h"
#include "cards/match_state.h"
#include "cards/trick_rules.h"
#include "data/hand_sizes.h"

namespace rules {

struct TableRecord {
  CardSet gone = 0;                          // discarded tricks: out of the match
  std::array<CardSet, kMaxSeats> known{};    // picked up and still held
  std::array<uint8_t, kMaxSeats> voids{};    // bit s: no unseen card of suit s
  std::array<CardSet, kMaxSeats> ruledOut{}; // cards the seat's unseen ones cannot be (voids too)
  int32_t throws = 0;                        // cards thrown so far; 0: the opening lead is next
  uint8_t classicSeats = 0;                  // bit s: seat s plays the Classic robot

  // A new match; `classicSeats` as above.
  void reset(uint8_t classic = 0) {
    *this = TableRecord{};
    classicSeats = classic;
  }
  // Before the engine takes the throw: the trick as it was.
  void onThrow(const MatchState& before, int32_t seat, const CARD& card);
  void onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome);
};

}  // namespace rules
