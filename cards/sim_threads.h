// Many matches of one seeded table spread over threads. Each thread plays on
// its own Simulator, taking short runs of consecutive match numbers as it
// goes; every match draws from its own stream and the statistics are sums, so
// they come out the same for any number of threads and any split. Traced
// matches are handed over in match order.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/simulator.h"
#include "cards/varient.h"

namespace rules {

struct SimRun {
  SimRun() = default;
  SimRun(int32_t seats, Varient mode, uint64_t seed, int64_t matches, std::vector<RobotLevel> levels = {},
         ExpertBudget budget = {})
      : seats(seats), mode(mode), seed(seed), matches(matches), levels(std::move(levels)), budget(budget) {}

  int32_t seats = 4;
  Varient mode = Varient::Classic;
  uint64_t seed = 1;
  int64_t matches = 0;
  std::vector<RobotLevel> levels;  // one per seat, seat 0 first; empty: all Classic
  ExpertBudget budget;
};

// Receives the trace line (one JSON object) of every match, in match order.
using TraceLineSink = std::function<void(std::string_view line)>;

// The threads the machine has, at least 1.
int32_t AvailableThreads();

// Plays matches 0 .. run.matches - 1 on `threads` threads (1 or more). With a
// sink, matches are played in rounds whose traces are kept until the round
// ends, so memory stays bounded however many matches are asked for.
SimStats PlayMatchesOnThreads(const SimRun& run, int32_t threads, const TraceLineSink& trace = {},
                              int64_t traceRound = 4096);

// Plays matches begin .. end - 1 of the run only (one process's share of a
// run split between processes), untraced.
SimStats PlayMatchRange(const SimRun& run, int64_t begin, int64_t end, int32_t threads);

}  // namespace rules
