// Whole matches played by the robot strategy at every seat, the human's too,
// on the pure rules alone and in the engine's order: shuffle the deck, fix the
// hand sizes, deal; the "K-14" holder opens (seat 0 throws it without being
// asked); after every landing the turn moves on and the trick-over test runs;
// a finished trick is resolved and cleared, then the match-end test runs; a
// seat asked to throw with an empty hand ends the match. One seed replays the
// same matches. Nothing allocates per card play.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "cards/match_state.h"
#include "cards/robot_move.h"
#include "cards/trick_rules.h"
#include "cards/varient.h"
#include "platform/random.h"

namespace rules {

enum class MatchEnd {
  HumanEmptied,     // the human's hand was empty after a trick
  OneSeatLeft,      // fewer than two seats held cards after a trick
  EmptyHandAsked,   // a seat whose turn came held no card
  Stalled,          // the play cap was hit; never seen in practice, kept as a guard
};

struct MatchResult {
  MatchEnd end = MatchEnd::OneSeatLeft;
  int32_t plays = 0;
  int32_t tricks = 0;        // resolved tricks, discarded or picked up
  int32_t pickups = 0;       // tricks ended by a Thola
  std::optional<int32_t> first, second, loser;
};

// Hooks for the trace and the tests; every call sees the state as it is then.
class SimObserver {
 public:
  virtual ~SimObserver() = default;
  virtual void onDeal(const MatchState& /*dealt*/) {}
  virtual void onThrow(const MatchState& /*before*/, int32_t /*seat*/, const CARD& /*card*/) {}
  virtual void onThrown(const MatchState& /*after*/, int32_t /*seat*/, const ThrowResult& /*result*/) {}
  // After the resolution, before the table is cleared.
  virtual void onTrickResolved(const MatchState& /*resolved*/, const TrickOutcome& /*outcome*/) {}
  virtual void onMatchEnd(const MatchState& /*finished*/, const MatchResult& /*result*/) {}
};

struct SimStats {
  int64_t matches = 0;
  int64_t plays = 0;
  int64_t tricks = 0;
  int64_t pickups = 0;
  int64_t humanEmptied = 0;
  int64_t stalled = 0;
  std::array<int64_t, kMaxSeats> first{}, second{}, last{};

  void add(const MatchResult& result);
};

class Simulator {
 public:
  // Far above any real match (a few hundred plays at most).
  static constexpr int32_t kMaxPlaysPerMatch = 100'000;

  Simulator(int32_t seats, Varient mode, uint64_t seed);

  MatchResult PlayMatch(SimObserver* observer = nullptr);
  void PlayMatches(int64_t count, SimObserver* observer = nullptr);

  int32_t seats() const { return seats_; }
  Varient mode() const { return mode_; }
  const MatchState& state() const { return state_; }
  const SimStats& stats() const { return stats_; }

 private:
  int32_t seats_;
  Varient mode_;
  platform::Random random_;
  std::array<int32_t, kDeckSize> deck_;
  MatchState state_;
  RobotMove robot_;
  SimStats stats_;
};

}  // namespace rules
