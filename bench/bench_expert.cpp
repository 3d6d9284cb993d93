// The Expert robot's decision time on one core, against a reference beside it.
//
// Each round plays the same matches (one Expert among Classic robots, every
// table kind in turn) on one thread and times every decision the Expert
// searched; the figures are its median, 99th percentile and worst, against
// the aim of a 99th percentile of at most 20 ms. The reference, timed in the
// same round on the same core: one whole match of Classic robots (every
// table kind in turn, the mean), so the ratio says how many such matches one
// decision costs, whatever the machine's pace that round. Each figure is
// reported with its min, median and max over the rounds.
// Usage: bench_expert [matches-per-table] [rounds]   (30, 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cards/simulator.h"

namespace {

constexpr double kP99AimSeconds = 0.020;

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

std::vector<RobotLevel> OneExpert(int32_t seats) {
  std::vector<RobotLevel> levels(static_cast<size_t>(seats), RobotLevel::Classic);
  levels[1] = RobotLevel::Expert;
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t matches = argc > 1 ? std::max(1L, std::atol(argv[1])) : 30;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> medians, p99s, worsts, references, ratios;
  for (int round = 0; round < rounds; ++round) {
    rules::DecisionTimes times;
    double classicSeconds = 0;
    int64_t classicMatches = 0;
    for (int32_t mode = 0; mode < kVarientCount; ++mode) {
      for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
        const uint64_t seed = 0xe4 + static_cast<uint64_t>(mode * 8 + seats);
        rules::Simulator expert(seats, static_cast<Varient>(mode), seed, OneExpert(seats));
        expert.PlayMatches(matches);
        times.add(expert.stats().expertTimes);
        // The reference: many more Classic matches, so its time is long enough to read.
        rules::Simulator classic(seats, static_cast<Varient>(mode), seed);
        const auto start = std::chrono::steady_clock::now();
        classic.PlayMatches(matches * 200);
        classicSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        classicMatches += matches * 200;
      }
    }
    const double reference = classicSeconds / static_cast<double>(classicMatches);
    medians.push_back(times.quantile(0.5));
    p99s.push_back(times.quantile(0.99));
    worsts.push_back(times.worst());
    references.push_back(reference);
    ratios.push_back(times.quantile(0.99) / reference);
    std::printf("round %d: %lld decisions searched; median %.2f ms, p99 %.2f ms, worst %.2f ms; "
                "a Classic match %.2f us; p99 = %.0f Classic matches\n",
                round + 1, static_cast<long long>(times.count()), 1e3 * times.quantile(0.5),
                1e3 * times.quantile(0.99), 1e3 * times.worst(), 1e6 * reference, ratios.back());
  }
  const auto show = [](const char* name, const Spread& s, double scale, const char* unit) {
    std::printf("%-34s min %8.2f  median %8.2f  max %8.2f %s\n", name, s.min * scale, s.median * scale, s.max * scale,
                unit);
  };
  std::printf("\nover %d rounds:\n", rounds);
  show("Expert decision, median", SpreadOf(medians), 1e3, "ms");
  show("Expert decision, 99th percentile", SpreadOf(p99s), 1e3, "ms");
  show("Expert decision, worst", SpreadOf(worsts), 1e3, "ms");
  show("reference: one Classic match", SpreadOf(references), 1e6, "us");
  show("p99 / reference", SpreadOf(ratios), 1, "matches");
  const double p99 = SpreadOf(p99s).median;
  std::printf("aim: p99 <= %.0f ms: %s (median over rounds %.2f ms)\n", 1e3 * kP99AimSeconds,
              p99 <= kP99AimSeconds ? "met" : "NOT met", 1e3 * p99);
  return 0;
}
