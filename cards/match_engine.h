// The step order of a match, written once: the simulator and the match screen
// both drive this engine and differ only in what they do with its events.
//
// Each call applies one action and answers what happened, as a short list of
// events; the state then says what comes next:
//
//   Deal             -> Turn (the "K-14" holder; for the human the event
//                       carries that card: the rules throw it unasked)
//   Throw(seat, card)-> CardThrown, [HandEmptied, FinishingEntry], [Thola]
//   Next, after a throw (once the card has landed)
//                    -> Turn | TrickOver (winner, pick-up) | MatchOver
//   Next, after TrickOver (the trick has stayed its moment)
//                    -> TrickResolved (the cards are in the winner's hand or gone)
//   Next, after TrickResolved (the table is cleared)
//                    -> TrickCleared, then Turn | MatchOver
//
// The screen calls Next at the end of each animation; the simulator at once.
// A Turn to a seat with an empty hand is a MatchOver (EmptyHandAsked) naming
// that seat. The step clears a seat's pick-up memory when it leads, after the
// robot has read it. Nothing here draws, waits or allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cards/match_state.h"
#include "cards/trick_rules.h"

namespace rules {

enum class MatchEnd {
  HumanEmptied,     // the human's hand was empty after a trick
  OneSeatLeft,      // fewer than two seats held cards after a trick
  EmptyHandAsked,   // a seat whose turn came held no card
  Stalled,          // the simulator's play cap was hit; never seen in practice, kept as a guard
};

struct MatchEvent {
  enum class Kind {
    CardThrown,      // seat, card; count = the thrower's hand size now
    HandEmptied,     // seat
    FinishingEntry,  // seat; count = its row in the finishing order
    Thola,           // seat, card: the card off the led suit that ends the trick
    TrickOver,       // seat = winner; pickedUp
    TrickResolved,   // seat = winner; pickedUp; count = the winner's hand size now
    TrickCleared,
    Turn,            // seat to act; card = the card the rules throw for it, else null
    MatchOver,       // end; seat = the seat asked with an empty hand (EmptyHandAsked)
  };
  Kind kind = Kind::Turn;
  int32_t seat = -1;
  CARD* card = nullptr;
  int32_t count = 0;
  bool pickedUp = false;
  MatchEnd end = MatchEnd::OneSeatLeft;
};

class MatchEngine {
 public:
  enum class Phase { Idle, AwaitingThrow, Landing, TrickOver, Resolved, Over };
  using Events = std::span<const MatchEvent>;

  explicit MatchEngine(MatchState& state) : state_(state) {}
  MatchEngine(const MatchEngine&) = delete;
  MatchEngine& operator=(const MatchEngine&) = delete;

  // Resets the state to `counts.size()` seats and deals `deckOrder` (see Deal).
  Events Deal(std::span<const int32_t> counts, std::span<const int32_t> deckOrder);
  // The seat whose turn it is throws `card`, a legal throw.
  Events Throw(int32_t seat, CARD& card);
  // The match moves on after a throw, a finished trick or a resolution.
  Events Next();
  // Takes up a match whose state was set elsewhere (a deal drawn for a
  // look-ahead) at the moment `seat` is to throw.
  void Resume(int32_t seat);

  Phase phase() const { return phase_; }
  bool over() const { return phase_ == Phase::Over; }
  // The seat to act while a throw is awaited.
  int32_t turn() const { return turn_; }
  // The last throw's result and the last resolved trick.
  const ThrowResult& lastThrow() const { return lastThrow_; }
  const TrickOutcome& lastTrick() const { return lastTrick_; }
  MatchState& state() { return state_; }
  const MatchState& state() const { return state_; }

 private:
  void emit(MatchEvent event);
  // A turn to the seat that acts when the turn passes to `id`.
  void turnTo(int32_t id, CARD* forced = nullptr);
  // The same, once that seat is known.
  void turnToSeat(int32_t seat, CARD* forced = nullptr);
  void matchOver(MatchEnd end, int32_t seat = -1);
  Events events() const { return {events_.data(), count_}; }

  MatchState& state_;
  Phase phase_ = Phase::Idle;
  int32_t turn_ = -1;
  int32_t lastThrower_ = -1;
  int32_t winner_ = -1;
  ThrowResult lastThrow_;
  TrickOutcome lastTrick_;
  std::array<MatchEvent, 6> events_{};
  size_t count_ = 0;
};

}  // namespace rules
