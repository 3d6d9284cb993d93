// Whole matches played by the robot strategy at every seat, the human's too,
// through the match engine with no scene: shuffle the deck, fix the hand
// sizes, deal, then answer every Turn with the robot's card (or the card the
// rules throw for the seat) and move on at once after every other event.
//
// Match k of a seed (counting from 0) starts from the fresh deck order and
// draws from its own generator, seeded with MatchStreamSeed(seed, k): a match
// is the same whichever thread plays it and whatever was played before it.
// Nothing allocates per card play.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cards/decision_times.h"
#include "cards/match_engine.h"
#include "cards/match_state.h"
#include "cards/robot_level.h"
#include "cards/robot_players.h"
#include "cards/trick_rules.h"
#include "cards/varient.h"
#include "platform/random.h"

namespace rules {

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
  // Per seat: matches paid, and the chips won (payout less the boot) on a
  // boot of kSimBoot, summed and summed in squares for the spread.
  std::array<int64_t, kMaxSeats> paid{}, chips{}, chipsSquares{};
  // The Expert seats' decisions that searched (a forced card is not timed).
  DecisionTimes expertTimes;

  void add(const MatchResult& result, int32_t seats);
  void add(const SimStats& other);
};

inline constexpr int64_t kSimBoot = 100;

// The seed of match `match`'s generator: f(f(seed) + (match + 1) *
// 0x9e3779b97f4a7c15) with f the splitmix64 finaliser (mod 2^64).
uint64_t MatchStreamSeed(uint64_t seed, int64_t match);

class Simulator {
 public:
  // Far above any real match (a few hundred plays at most).
  static constexpr int32_t kMaxPlaysPerMatch = 100'000;

  // `levels`: one robot level per seat, seat 0 first; missing seats are Classic.
  Simulator(int32_t seats, Varient mode, uint64_t seed, std::vector<RobotLevel> levels = {},
            ExpertBudget budget = {});

  // Plays the next match number (0 first) and counts it in the statistics.
  MatchResult PlayMatch(SimObserver* observer = nullptr);
  void PlayMatches(int64_t count, SimObserver* observer = nullptr);
  // Plays match `match` of the seed; the next PlayMatch plays `match + 1`.
  MatchResult PlayMatchNumber(int64_t match, SimObserver* observer = nullptr);

  int32_t seats() const { return seats_; }
  uint64_t seed() const { return seed_; }
  int64_t nextMatch() const { return next_; }
  Varient mode() const { return mode_; }
  const MatchState& state() const { return state_; }
  const SimStats& stats() const { return stats_; }
  const RobotPlayers& robots() const { return robots_; }

 private:
  // An Expert's choice, its time kept in the statistics.
  CARD* timedExpertChoice(int32_t seat);

  int32_t seats_;
  Varient mode_;
  uint64_t seed_;
  int64_t next_ = 0;
  platform::Random random_;
  std::array<int32_t, kDeckSize> deck_;
  MatchState state_;
  MatchEngine engine_{state_};
  RobotPlayers robots_;
  SimStats stats_;
};

}  // namespace rules
