// Matches spread over threads: the same seed gives the same statistics and the
// same traced matches, play by play, for any number of threads, and match k
// is the same whether played alone or after the ones before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/sim_threads.h"
#include "cards/sim_trace.h"
#include "cards/simulator.h"

namespace {

struct Traced {
  rules::SimStats stats;
  std::vector<std::string> lines;
};

// Rounds of 100 traced matches, so a short run crosses several.
Traced RunTraced(const rules::SimRun& run, int32_t threads) {
  Traced traced;
  traced.stats = rules::PlayMatchesOnThreads(
      run, threads, [&](std::string_view line) { traced.lines.emplace_back(line); }, 100);
  return traced;
}

void ExpectSameStats(const rules::SimStats& a, const rules::SimStats& b) {
  EXPECT_EQ(a.matches, b.matches);
  EXPECT_EQ(a.plays, b.plays);
  EXPECT_EQ(a.tricks, b.tricks);
  EXPECT_EQ(a.pickups, b.pickups);
  EXPECT_EQ(a.humanEmptied, b.humanEmptied);
  EXPECT_EQ(a.stalled, b.stalled);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_EQ(a.last, b.last);
}

TEST(SimThreads, OneAndFourThreadsGiveTheSameMatches) {
  // 430 matches: rounds of 100 and a short last one, split unevenly over 4 threads.
  const rules::SimRun run{5, Varient::Challenging, 31, 430};
  const Traced one = RunTraced(run, 1);
  const Traced four = RunTraced(run, 4);
  ASSERT_EQ(one.lines.size(), 430u);
  ASSERT_EQ(four.lines.size(), one.lines.size());
  for (size_t i = 0; i < one.lines.size(); ++i) ASSERT_EQ(four.lines[i], one.lines[i]) << "match " << i;
  ExpectSameStats(four.stats, one.stats);

  // Without a trace the work is split in one round; the figures stay.
  ExpectSameStats(rules::PlayMatchesOnThreads(run, 4), one.stats);
  ExpectSameStats(rules::PlayMatchesOnThreads(run, 7), one.stats);

  // The same as one simulator playing them in turn.
  rules::Simulator simulator(run.seats, run.mode, run.seed);
  simulator.PlayMatches(run.matches);
  ExpectSameStats(simulator.stats(), one.stats);
}

TEST(SimThreads, MoreThreadsThanMatches) {
  const rules::SimRun run{3, Varient::Pro, 8, 3};
  const Traced one = RunTraced(run, 1);
  const Traced many = RunTraced(run, 16);
  EXPECT_EQ(many.lines, one.lines);
  EXPECT_EQ(many.stats.matches, 3);
}

TEST(SimThreads, AMatchIsTheSameAloneOrInTurn) {
  rules::Simulator inTurn(4, Varient::Classic, 77);
  rules::MatchTraceRecorder turnTrace(4, Varient::Classic);
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) {
    inTurn.PlayMatch(&turnTrace);
    lines.push_back(turnTrace.lastMatch().dump());
  }
  for (const int64_t match : {11, 0, 5}) {
    rules::Simulator alone(4, Varient::Classic, 77);
    rules::MatchTraceRecorder trace(4, Varient::Classic);
    alone.PlayMatchNumber(match, &trace);
    EXPECT_EQ(trace.lastMatch().dump(), lines[static_cast<size_t>(match)]) << "match " << match;
    EXPECT_EQ(alone.nextMatch(), match + 1);
  }
  EXPECT_NE(lines[0], lines[1]);
}

TEST(SimThreads, StreamSeedsKnownAnswers) {
  // Pinned: a change here replays different matches for every seed.
  EXPECT_EQ(rules::MatchStreamSeed(0, 0), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(rules::MatchStreamSeed(1, 0), 0xbfef8030ddc2d772ULL);
  EXPECT_EQ(rules::MatchStreamSeed(42, 7), 0x272404a0a3926552ULL);
}

}  // namespace
