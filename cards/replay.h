// A finished match kept as a replay: the simulator's trace of it (see
// cards/sim_trace.h) with "replay" (the format, 1), "seed" (the run's --seed,
// or null) and "boot" (the table's boot). CheckReplay deals the recorded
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

// The replay of a trace (MatchTraceRecorder::lastMatch()).
nlohmann::ordered_json MakeReplay(const nlohmann::ordered_json& trace, std::optional<uint64_t> seed, int64_t boot);

ReplayCheck CheckReplay(std::string_view text);

}  // namespace rules
