#include "cards/sim_threads.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cards/sim_trace.h"

namespace rules {

namespace {

// Keeps each finished match's line in its slot of the round.
class RoundTrace : public MatchTraceRecorder {
 public:
  RoundTrace(int32_t seats, Varient mode, std::vector<std::string>& lines, int64_t first)
      : MatchTraceRecorder(seats, mode), lines_(lines), first_(first) {}
  void onMatchEnd(const MatchState& finished, const MatchResult& result) override {
    MatchTraceRecorder::onMatchEnd(finished, result);
    lines_[static_cast<size_t>(match_++ - first_)] = lastMatch().dump();
  }
  void startAt(int64_t match) { match_ = match; }

 private:
  std::vector<std::string>& lines_;
  int64_t first_;
  int64_t match_ = 0;
};

// Matches a thread takes at a time: small enough that a thread slowed by
// the machine's other work leaves its share to the others, large enough that
// taking them costs nothing next to playing them.
constexpr int64_t kMatchesPerTake = 64;

// Plays matches [begin, end) on `threads` threads, each taking the next run
// of matches as it finishes its last.
void PlayRound(const SimRun& run, int64_t begin, int64_t end, int32_t threads, std::vector<SimStats>& stats,
               std::vector<std::string>* lines) {
  std::atomic<int64_t> next{begin};
  const auto work = [&](int32_t t) {
    Simulator simulator(run.seats, run.mode, run.seed, run.levels, run.budget);
    std::optional<RoundTrace> trace;
    if (lines) trace.emplace(run.seats, run.mode, *lines, begin);
    for (;;) {
      const int64_t from = next.fetch_add(kMatchesPerTake, std::memory_order_relaxed);
      if (from >= end) break;
      const int64_t to = std::min(end, from + kMatchesPerTake);
      if (trace) trace->startAt(from);
      for (int64_t match = from; match < to; ++match) simulator.PlayMatchNumber(match, trace ? &*trace : nullptr);
    }
    stats[static_cast<size_t>(t)].add(simulator.stats());
  };
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<size_t>(threads - 1));
  for (int32_t t = 1; t < threads; ++t) workers.emplace_back(work, t);
  work(0);
}

}  // namespace

int32_t AvailableThreads() { return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency())); }

SimStats PlayMatchRange(const SimRun& run, int64_t begin, int64_t end, int32_t threads) {
  threads = std::max(1, threads);
  std::vector<SimStats> stats(static_cast<size_t>(threads));
  if (end > begin) PlayRound(run, begin, end, threads, stats, nullptr);
  SimStats total;
  for (const auto& part : stats) total.add(part);
  return total;
}

SimStats PlayMatchesOnThreads(const SimRun& run, int32_t threads, const TraceLineSink& trace, int64_t traceRound) {
  // A round of traced matches keeps every thread busy, and few enough lines that they stay small.
  traceRound = std::max<int64_t>(1, traceRound);
  threads = std::max(1, threads);
  std::vector<SimStats> stats(static_cast<size_t>(threads));
  if (!trace) {
    PlayRound(run, 0, run.matches, threads, stats, nullptr);
  } else {
    std::vector<std::string> lines;
    for (int64_t begin = 0; begin < run.matches; begin += traceRound) {
      const int64_t end = std::min(run.matches, begin + traceRound);
      lines.assign(static_cast<size_t>(end - begin), {});
      PlayRound(run, begin, end, threads, stats, &lines);
      for (const auto& line : lines) trace(line);
    }
  }
  SimStats total;
  for (const auto& part : stats) total.add(part);
  return total;
}

}  // namespace rules
