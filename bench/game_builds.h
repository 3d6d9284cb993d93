// The command line of the benchmarks that spawn the game: a number of rounds
// and any number of `--game PATH` builds to measure in the same rounds (the
// build beside the benchmark when none is given).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct GameBuilds {
  int rounds = 1;
  std::vector<std::string> games;
};

inline GameBuilds ParseGameBuilds(int argc, char** argv, int defaultRounds, const std::string& builtGame) {
  GameBuilds b;
  b.rounds = defaultRounds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--game" && i + 1 < argc) b.games.push_back(std::filesystem::absolute(argv[++i]).string());
    else b.rounds = std::max(1, std::atoi(argv[i]));
  }
  if (b.games.empty()) b.games.push_back(builtGame);
  return b;
}

}  // namespace bench
