// `thola sim`: plays many robot-only matches on the pure rules and prints what
// the table mode does to each seat's chances.
//
//   thola sim --seats N --mode Classic|Challenging|Pro --matches M
//             [--seed S] [--json] [--trace FILE]
//
// Without --seed the seed is 1, so two runs print the same statistics.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cards/sim_threads.h"

// `args` are the words after "thola sim". Returns 0 on success and 2, with a
// message on `err`, for a missing or bad option.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Plays a run's matches: the one-process player is PlayMatchesOnThreads; the
// MPI program's plays its rank's share and adds the ranks' figures up.
using SimPlayer = std::function<rules::SimStats(const rules::SimRun& run, int32_t threads,
                                                const rules::TraceLineSink& trace)>;
// The same command with another player; `traceAllowed` false refuses --trace.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const SimPlayer& play, bool traceAllowed);
