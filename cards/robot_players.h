// The robots of one table, a level per seat: Classic seats ask the original
// strategy (RobotMove) and nothing else, so a table of Classic robots plays
// exactly as it always has; Easy seats take the Classic card half the time
// and any card they may throw otherwise; Expert seats search (ExpertRobot)
// from what their seat knows, kept here in the table's record.
//
// Easy and Expert draw from the robots' own generator, seeded at the deal by
// one draw from the match's stream (only when a seat is not Classic), so a
// replay of the match replays every robot's choice.
//
// The same search answers for the player's seat (the hint, the review), from
// the player's own knowledge, with a generator seeded from what the player
// knows, so it never moves the robots' draws or a Classic table's.
//
// A search may run on a worker thread while the table waits (prepare): it
// reads only its own copy of the seat's knowledge and generator, and its
// answer, taken at the throw, is the one the search in place would give.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "cards/expert_robot.h"
#include "cards/match_state.h"
#include "cards/robot_level.h"
#include "cards/robot_move.h"
#include "cards/seat_knowledge.h"
#include "cards/table_record.h"
#include "platform/random.h"

namespace rules {

class RobotPlayers {
 public:
  explicit RobotPlayers(std::vector<RobotLevel> levels = {}, ExpertBudget budget = {});

  // The level of `seat`; Classic for a seat the list does not name.
  RobotLevel level(int32_t seat) const;
  const std::vector<RobotLevel>& levels() const { return levels_; }
  void setLevels(std::vector<RobotLevel> levels);
  // A table whose robots all play at `level`, with a player of its own at `human`
  // (the record never reads a player's throws as the Classic robot's).
  void seatTable(int32_t seats, RobotLevel level, int32_t human);

  // At the deal: a fresh record and, for a table that is not all Classic, the
  // robots' generator seeded from the match's stream.
  void startMatch(platform::Random& matchStream);
  // Keep the record: before each throw, and after each resolution.
  void onThrow(const MatchState& before, int32_t seat, const CARD& card);
  void onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome);

  // The card `seat` throws now, at its level; null for an empty hand.
  CARD* choose(const MatchState& state, int32_t seat);

  // Starts the search for `seat`'s coming throw on a worker: an Expert seat's,
  // or the player's. Other seats need none.
  void prepare(const MatchState& state, int32_t seat);
  // The search's estimates for `seat` now: the prepared one (waiting for it
  // if still running), else searched at once.
  const Estimates& estimates(const MatchState& state, int32_t seat);
  // The player's search for the throw being made now, to be read later (the
  // review judges the throw once it is done, so no frame waits for it).
  struct Search {
    Estimates estimates;
    platform::Random random;  // the generator after the search
  };
  std::future<Search> releaseSearch(const MatchState& state, int32_t seat);
  // What `seat` knows now.
  SeatKnowledge knowledge(const MatchState& state, int32_t seat) const {
    return SeatKnowledge::Of(state, record_, seat);
  }
  const TableRecord& record() const { return record_; }
  ExpertRobot& expert() { return expert_; }
  const ExpertRobot& expert() const { return expert_; }
  platform::Random& random() { return random_; }
  RobotMove& classic() { return classic_; }

 private:
  struct Key {
    int32_t seat = -1;
    int32_t throws = -1;
    bool operator==(const Key&) const = default;
  };
  CARD* chooseEasy(const MatchState& state, int32_t seat);
  // The Expert's card, unless it repeats a lead that went round in a circle.
  int32_t breakCircle(const MatchState& state, int32_t seat, const Estimates& found);
  struct Lead {
    int32_t seat;
    CardSet own, gone;
    int32_t card;
  };
  std::vector<Lead> leads_;  // the Expert seats' leads this match
  bool searches(int32_t seat) const { return seat == human_ || level(seat) == RobotLevel::Expert; }
  // A table of Classic robots alone (the simulator's) needs no record; a player reads it for hints.
  bool keepsRecord() const { return !allClassic_ || human_ >= 0; }
  // The generator a search for `seat` starts from.
  platform::Random searchRandom(const SeatKnowledge& knowledge) const;

  std::vector<RobotLevel> levels_;
  bool allClassic_ = true;
  int32_t human_ = -1;
  RobotMove classic_;
  ExpertRobot expert_;
  TableRecord record_;
  platform::Random random_;
  Key pendingKey_;
  std::future<Search> pending_;
  Key doneKey_;
  Search done_;
};

}  // namespace rules
