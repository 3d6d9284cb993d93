// Start-up to the first complete frame, against the floor: a bare SDL2 window
// on the software renderer (bench_floor_window) that opens, clears, presents
// and exits. The game and the floor are spawned alike, in interleaved rounds,
// each with the present probe preloaded: the time from the spawn to the end of
// the first present, after which the probe ends the process. The game starts
// on a fresh data folder (the first start, which sets everything up) and on a
// copy of a folder a player left at the lobby (a returning start: settings,
// profile and log already there), made once by a headless scripted run.
// Each video driver is measured: a real X window when DISPLAY is set (run it
// under xvfb-run -a) and SDL's dummy driver. Beside the time to the picture,
// the CPU time each start used up to it (user and system, which a busy
// machine's waits do not inflate).
//   bench_startup [rounds] [--game PATH]...
// Several --game binaries (say the build before a change and after it) are
// measured in the same rounds; the default is this build's thola.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "game_builds.h"

namespace {

// Seconds to the first present, and of CPU.
struct Sample {
  std::vector<double> wall, cpu;
};

struct Measured {
  Sample first, returning;
};

bool timeToFirstFrame(const std::vector<std::string>& argv, const bench::EnvChanges& env, Sample& into) {
  bench::Child child(argv, env, true);
  const auto seconds = child.firstPresent();
  double cpu = 0;
  child.wait(&cpu);
  if (!seconds) return false;
  into.wall.push_back(*seconds);
  into.cpu.push_back(cpu);
  return true;
}

void printAgainstFloor(const char* label, const Sample& s, const Sample& floor) {
  const bench::Spread w = bench::spread(s.wall), c = bench::spread(s.cpu);
  const bench::Spread fw = bench::spread(floor.wall), fc = bench::spread(floor.cpu);
  std::printf("    %-16s %s ms, %.2fx the floor (aim <= 1.1x); CPU %s ms, %.2fx the floor's\n", label,
              bench::spreadText({w.min * 1e3, w.median * 1e3, w.max * 1e3}, "%.1f").c_str(),
              fw.median > 0 ? w.median / fw.median : 0.0,
              bench::spreadText({c.min * 1e3, c.median * 1e3, c.max * 1e3}, "%.1f").c_str(),
              fc.median > 0 ? c.median / fc.median : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const auto [rounds, games] = bench::ParseGameBuilds(argc, argv, 9, THOLA_BINARY);
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-startup-" + std::to_string(getpid()));

  struct Driver {
    std::string name;
    bench::EnvChanges env;
  };
  std::vector<Driver> drivers;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) drivers.push_back({std::string("x11 window on DISPLAY=") + display, {{"SDL_VIDEODRIVER", "x11"}}});
  drivers.push_back({"dummy video driver", {{"SDL_VIDEODRIVER", "dummy"}}});

  // A folder each game left after a first start played to the lobby.
  const auto played = [&](size_t g) { return data.string() + "-played-" + std::to_string(g); };
  const auto script = data.string() + "-to-lobby.txt";
  std::ofstream(script) << "until-screen Dashboard 30\n";
  for (size_t g = 0; g < games.size(); ++g) {
    std::filesystem::remove_all(played(g));
    bench::Child run({games[g], "--data-dir", played(g), "--script", script}, {}, false);
    run.wait();
  }

  bool failed = false;
  for (const Driver& driver : drivers) {
    Sample floor;
    std::vector<Measured> game(games.size());
    for (int round = 0; round < rounds; ++round) {
      // The floor and each game take turns being first, so drift on a busy
      // machine falls on all of them alike.
      const size_t n = games.size() + 1;
      for (size_t k = 0; k < n; ++k) {
        const size_t which = (k + static_cast<size_t>(round)) % n;
        if (which == games.size()) {
          if (!timeToFirstFrame({THOLA_FLOOR_BINARY}, driver.env, floor)) failed = true;
          continue;
        }
        const std::vector<std::string> args = {games[which], "--window", "--data-dir", data.string()};
        std::filesystem::remove_all(data);
        if (!timeToFirstFrame(args, driver.env, game[which].first)) failed = true;
        std::filesystem::remove_all(data);
        std::filesystem::copy(played(which), data, std::filesystem::copy_options::recursive);
        std::filesystem::remove(data / "thola.lock");  // as a game that ended left it: no holder
        if (!timeToFirstFrame(args, driver.env, game[which].returning)) failed = true;
      }
    }
    std::filesystem::remove_all(data);
    const bench::Spread f = bench::spread(floor.wall), fc = bench::spread(floor.cpu);
    std::printf("%s, %d interleaved rounds (min / median / max)\n", driver.name.c_str(), rounds);
    std::printf("  floor (bare SDL window, software renderer): %s ms; CPU %s ms\n",
                bench::spreadText({f.min * 1e3, f.median * 1e3, f.max * 1e3}, "%.1f").c_str(),
                bench::spreadText({fc.min * 1e3, fc.median * 1e3, fc.max * 1e3}, "%.1f").c_str());
    for (size_t g = 0; g < games.size(); ++g) {
      std::printf("  %s\n", games[g].c_str());
      printAgainstFloor("first start", game[g].first, floor);
      printAgainstFloor("returning start", game[g].returning, floor);
    }
  }
  for (size_t g = 0; g < games.size(); ++g) std::filesystem::remove_all(played(g));
  std::filesystem::remove(script);
  if (failed) std::printf("some runs ended without presenting a frame\n");
  return failed ? 1 : 0;
}
