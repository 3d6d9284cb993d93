// A finished match kept as a replay: the simulator's trace of it (see
// cards/sim_trace.h) with "replay" (the format, 1), "seed" (the run's --seed,
// or null), "boot" (the table's boot) and "players" (each seat's name and id). CheckReplay deals the recorded
// hands again and plays every recorded throw through the match engine: each
// must be the turn's seat throwing a card the rules allow, each trick must
// end as recorded and so must the match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/varient.h"

namespace rules {

inline constexpr int32_t kReplayFormat = 1;
// A replay is a few kilobytes; anything far bigger is not one.
inline constexpr std::size_t kMaxReplayBytes = 1u << 20;

struct ReplayResult {
  int32_t seats = 0;
  Varient mode = Varient::Classic;
  std::vector<int32_t> finish;  // the completed finishing order
  std::optional<int32_t> loser;
  int32_t plays = 0;
  int32_t tricks = 0;
  int32_t pickups = 0;
};

struct ReplayCheck {
  std::optional<ReplayResult> result;  // set when the replay holds
  std::string why;                     // otherwise what is wrong with it
};

// Who sat at a seat, as the replay names them ("players": [{"name", "id"}]).
// Replays written before it have none; a viewer then names the seats itself.
struct ReplaySeat {
  std::string name;
  int32_t id = 0;
  bool operator==(const ReplaySeat&) const = default;
};

// One throw of a trick: the seat and the card (canonical index, see CardNames).
struct ReplayThrow {
  int32_t seat = -1;
  int32_t card = -1;
  bool operator==(const ReplayThrow&) const = default;
};

// A seat's hand as canonical card indexes, in hand order.
using ReplayHand = std::vector<int32_t>;

// One trick as the engine played it, taken when it was over: the cards still
// on the table, each hand without them.
struct ReplayTrick {
  std::vector<ReplayThrow> throws;  // throw order; a Thola is the last
  bool thola = false;
  int32_t winner = -1;              // the highest card of the led suit
  bool pickedUp = false;            // the winner took the cards (after a Thola)
  std::vector<ReplayHand> hands;    // index = seat
  std::vector<int32_t> finished;    // the finishing order so far
};

// A replay played through the engine: what its viewer steps through.
struct ReplayTimeline {
  ReplayResult result;
  std::optional<uint64_t> seed;
  int64_t boot = 0;
  std::vector<ReplaySeat> players;  // one per seat, or none (unnamed or unreadable)
  std::vector<ReplayHand> dealt;    // index = seat
  std::vector<ReplayTrick> tricks;
  std::vector<ReplayHand> final;    // the hands when the match ended
};

struct ReplayRead {
  std::optional<ReplayTimeline> timeline;  // set when the replay holds
  std::string why;                         // otherwise what is wrong with it
};

// The replay of a trace (MatchTraceRecorder::lastMatch()).
nlohmann::ordered_json MakeReplay(const nlohmann::ordered_json& trace, std::optional<uint64_t> seed, int64_t boot,
                                  const std::vector<ReplaySeat>& players = {});

ReplayCheck CheckReplay(std::string_view text);
// The same check, keeping every trick on the way.
ReplayRead ReadReplay(std::string_view text);

}  // namespace rules
