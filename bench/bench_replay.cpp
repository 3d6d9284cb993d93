// Cost of keeping a match's replay (replays::KeepReplay: the
// JSON text, the folder's listing, one durable write, the oldest removed past
// 50), on a real folder that already holds 50 replays, against the bare
// file-system steps writing the same bytes (save_reference.h), in interleaved
// rounds; and what the settlement's frame pays when the game leaves the write
// to the replays' own thread (replays::KeepReplayInBackground: the text made
// and handed over). The replay is a six-seat Pro match of the simulator.
// Beside it, what the replays list costs when it opens: reading and checking
// all 50 through the rules (replays::ListReplays), and one replay read for the
// viewer (replays::ReadReplayFile).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/save_reference.h"
#include "cards/replay.h"
#include "cards/sim_trace.h"
#include "cards/simulator.h"
#include "state/replay_files.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* figure, const std::vector<double>& ms) {
  const bench::Spread s = bench::SpreadOf(ms);
  std::printf("  %-22s min %.3f ms  median %.3f ms  max %.3f ms\n", figure, s.min, s.median, s.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const auto folder = std::filesystem::temp_directory_path() / ("thola-bench-replay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  rules::Simulator simulator(6, Varient::Pro, 11);
  rules::MatchTraceRecorder trace(6, Varient::Pro);
  simulator.PlayMatch(&trace);
  std::vector<rules::ReplaySeat> players;
  for (int32_t seat = 0; seat < 6; ++seat) players.push_back({seat == 0 ? "Guest" : "Robot " + std::to_string(seat), seat});
  const auto replay = rules::MakeReplay(trace.lastMatch(), 11, 250000, players);
  const std::string bytes = replay.dump();

  // The folder as a long-played game has it: 50 replays kept.
  for (size_t i = 0; i < replays::kReplaysKept; ++i) {
    if (!replays::KeepReplay(folder, replay)) {
      std::fprintf(stderr, "the replay could not be written to %s\n", folder.string().c_str());
      return 1;
    }
  }
  const auto bareFile = folder / "bare.json";
  std::vector<double> keepMs, bareMs, listMs, readMs, frameMs;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    const bool kept = replays::KeepReplay(folder, replay);
    keepMs.push_back(MsSince(start));
    const double bare = bench::BareReplaceMs(bareFile, bytes);
    if (!kept || bare < 0) {
      std::fprintf(stderr, "a write failed\n");
      return 1;
    }
    bareMs.push_back(bare);
    // What the settlement's frame pays when the write is left to the replays' thread.
    start = std::chrono::steady_clock::now();
    replays::KeepReplayInBackground(folder, replay);
    frameMs.push_back(MsSince(start));
    replays::FinishReplayWrites();
    if (i % 10 == 0) {
      start = std::chrono::steady_clock::now();
      const auto listed = replays::ListReplays(folder);
      listMs.push_back(MsSince(start));
      if (listed.size() != replays::kReplaysKept) {
        std::fprintf(stderr, "the list holds %zu replays\n", listed.size());
        return 1;
      }
      start = std::chrono::steady_clock::now();
      const auto read = replays::ReadReplayFile(listed.front().path);
      readMs.push_back(MsSince(start));
      if (!read.timeline) return 1;
    }
  }
  std::printf("replay of a six-seat Pro match: %zu bytes, %zu tricks; %zu kept in the folder\n", bytes.size(),
              trace.lastMatch()["tricks"].size(), replays::ReplayFiles(folder).size());
  std::printf("writing a replay (the write itself), against the bare steps writing the same bytes, %d interleaved rounds:\n",
              rounds);
  bench::PrintAgainstReference("KeepReplay", keepMs, bareMs, 1.5);
  std::printf("the settlement's frame with the write left to the replays' thread (the game's way):\n");
  Print("KeepReplayInBackground", frameMs);
  std::printf("opening the replays list and a replay (%zu rounds):\n", listMs.size());
  Print("ListReplays (50 files)", listMs);
  Print("ReadReplayFile (one)", readMs);
  std::filesystem::remove_all(folder);
  return 0;
}
