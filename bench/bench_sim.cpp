// Simulator throughput on one core: whole robot-only matches on the pure rules,
// for every table kind, reported as matches and card plays per second.
// Usage: bench_sim [matches-per-table]   (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cards/simulator.h"

int main(int argc, char** argv) {
  const int64_t matches = argc > 1 ? std::max<int64_t>(1, std::atoll(argv[1])) : 200'000;
  int64_t allPlays = 0, allMatches = 0;
  double allSeconds = 0;
  std::printf("%-12s %5s %12s %14s %10s\n", "mode", "seats", "matches/s", "card plays/s", "plays/match");
  for (int32_t m = 0; m < kVarientCount; ++m) {
    const auto mode = static_cast<Varient>(m);
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      rules::Simulator simulator(seats, mode, 0x5eed + static_cast<uint64_t>(seats));
      simulator.PlayMatches(matches / 20);  // warm the caches and the hands' capacity
      const int64_t playsBefore = simulator.stats().plays;
      const auto start = std::chrono::steady_clock::now();
      simulator.PlayMatches(matches);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const int64_t plays = simulator.stats().plays - playsBefore;
      std::printf("%-12s %5d %12.0f %14.0f %10.1f\n", VarientName(mode).data(), seats,
                  static_cast<double>(matches) / seconds, static_cast<double>(plays) / seconds,
                  static_cast<double>(plays) / static_cast<double>(matches));
      allPlays += plays;
      allMatches += matches;
      allSeconds += seconds;
    }
  }
  std::printf("all tables: %.0f matches/s, %.0f card plays/s\n", static_cast<double>(allMatches) / allSeconds,
              static_cast<double>(allPlays) / allSeconds);
  return 0;
}
