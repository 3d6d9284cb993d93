/*
 * Drives a match as a state machine: each public call checks or switches on phase_, applies the
 * rule functions to the shared MatchState and records what happened in events_. Throw leads to
 * Landing, and Next then goes either to the next seat's turn or through TrickOver and Resolved to
 * the following lead. Deal, Throw and Next return a view of events_, which the next call
 * overwrites, so a caller must read it first.
 */
#include "cards/match_engine.h"

#include <cassert>

#include "cards/deal.h"

namespace rules {

using Kind = MatchEvent::Kind;

void MatchEngine::emit(MatchEvent event) {
  assert(count_ < events_.size() && "more events in one step than a step makes");
  events_[count_++] = event;
}

MatchEngine::Events MatchEngine::Deal(std::span<const int32_t> counts, std::span<const int32_t> deckOrder) {
  count_ = 0;
  rules::Deal(state_, counts, deckOrder);
  lastThrower_ = -1;
  winner_ = -1;
  // The human holding "K-14" throws it without being asked.
  const int32_t leader = state_.First_Turn;
  // Only seat 0 gets a forced card; a robot that leads gets a plain Turn and chooses for itself.
  turnTo(leader, leader == 0 ? &state_.cards[kOpeningCardIndex] : nullptr);
  return events();
}

MatchEngine::Events MatchEngine::Throw(int32_t seat, CARD& card) {
  assert(phase_ == Phase::AwaitingThrow && seat == turn_ && "a throw out of turn");
  count_ = 0;
  // The seat's pick-up memory acts on its first lead only: the lead clears it.
  if (state_.trickCards.empty()) state_.PlayersData[static_cast<size_t>(seat)].isLastTurnTholaBreak = false;
  // The size before the throw is also the row of a new entry: with one finisher already listed,
  // the event reports row 1.
  const size_t finishersBefore = state_.WinnerData.size();
  lastThrow_ = ThrowCard(state_, seat, card);
  lastThrower_ = seat;
  emit({Kind::CardThrown, seat, &card, static_cast<int32_t>(state_.hand(seat).size())});
  if (lastThrow_.emptied) emit({Kind::HandEmptied, seat});
  if (state_.WinnerData.size() > finishersBefore)
    emit({Kind::FinishingEntry, seat, nullptr, static_cast<int32_t>(finishersBefore)});
  if (lastThrow_.thola) emit({Kind::Thola, seat, &card});
  phase_ = Phase::Landing;
  return events();
}

MatchEngine::Events MatchEngine::Next() {
  count_ = 0;
  switch (phase_) {
    case Phase::Landing: {
      // The seat after the last thrower may be one past the last seat; NextTurnSeat turns it into
      // the seat that acts.
      const int32_t turn = NextTurnSeat(state_, lastThrower_ + 1);
      if (IsTrickOver(state_, turn)) {
        winner_ = GetHandWinnerIndex(state_);
        phase_ = Phase::TrickOver;
        MatchEvent over{Kind::TrickOver, winner_};
        over.pickedUp = state_.isThola;
        emit(over);
      } else {
        turnToSeat(turn);  // already the seat that acts
      }
      break;
    }
    case Phase::TrickOver: {
      // Uses the winner stored on leaving Landing, so the trick is resolved only once the caller
      // has had the TrickOver event. The hand size in the event below is read afterwards and
      // includes any cards picked up.
      lastTrick_ = ResolveTrick(state_, winner_);
      phase_ = Phase::Resolved;
      MatchEvent resolved{Kind::TrickResolved, winner_, nullptr, static_cast<int32_t>(state_.hand(winner_).size())};
      resolved.pickedUp = lastTrick_.pickedUp;
      emit(resolved);
      break;
    }
    case Phase::Resolved:
      ClearTrick(state_);
      emit({Kind::TrickCleared});
      if (IsMatchOver(state_)) {
        // An empty human hand is reported first, even when fewer than two seats still hold cards.
        matchOver(state_.hand(0).empty() ? MatchEnd::HumanEmptied : MatchEnd::OneSeatLeft);
      } else {
        turnTo(state_.First_Turn);
      }
      break;
    case Phase::Idle:
    case Phase::AwaitingThrow:
    case Phase::Over:
      assert(false && "nothing to move on from");
      break;
  }
  return events();
}

// Leaves the state untouched and emits no event, so the caller goes straight on to Throw for
// `seat`.
void MatchEngine::Resume(int32_t seat) {
  count_ = 0;
  lastThrower_ = -1;
  winner_ = -1;
  turn_ = seat;
  phase_ = Phase::AwaitingThrow;
}

void MatchEngine::turnTo(int32_t id, CARD* forced) { turnToSeat(NextTurnSeat(state_, id), forced); }

void MatchEngine::turnToSeat(int32_t seat, CARD* forced) {
  // Ends the match here instead of awaiting a throw that an empty hand could not make.
  if (state_.hand(seat).empty()) {
    matchOver(MatchEnd::EmptyHandAsked, seat);
    return;
  }
  turn_ = seat;
  phase_ = Phase::AwaitingThrow;
  emit({Kind::Turn, seat, forced});
}

void MatchEngine::matchOver(MatchEnd end, int32_t seat) {
  turn_ = -1;
  phase_ = Phase::Over;
  MatchEvent over{Kind::MatchOver, seat};
  over.end = end;
  emit(over);
}

}  // namespace rules
