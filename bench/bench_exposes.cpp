// CPU an expose costs, against the floor (a bare SDL2 window on the software
// renderer, bench_floor_window, which answers an expose by presenting its
// frame again): a window of this program is shown over the middle of the
// other and hidden again, so the X server exposes that box of it, 60 times a
// round for each size (20 x 20, 100 x 100 and the whole 1280 x 720), and the
// CPU the other used over that time, less what it used in as long a time
// without exposes just before, is divided by the exposes. The game waits on
// its first turn of a quick-play table, where nothing moves. Interleaved
// rounds, min / median / max; an X display without a window manager or
// compositor (Xvfb) is what it measures:
//   xvfb-run -a bench_exposes [rounds] [--game PATH]...
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "game_builds.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExposes = 150;
constexpr double kGap = 1.0 / 50;

// User and system CPU seconds of a process so far (every thread).
double cpuOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
}

// Milliseconds of CPU one expose of a `size` box costs the process.
double exposeCost(pid_t pid, int w, int h) {
  SDL_DisplayMode mode;
  SDL_GetDesktopDisplayMode(0, &mode);
  SDL_Window* cover = SDL_CreateWindow("cover", (mode.w - w) / 2, (mode.h - h) / 2, w, h,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!cover) return -1;
  const double span = kExposes * kGap;
  const double quiet0 = cpuOf(pid);
  bench::sleepSeconds(span);
  const double quiet = cpuOf(pid) - quiet0;
  const double busy0 = cpuOf(pid);
  for (int i = 0; i < kExposes; ++i) {
    SDL_ShowWindow(cover);
    pump();
    SDL_HideWindow(cover);
    pump();
    bench::sleepSeconds(kGap);
  }
  bench::sleepSeconds(0.2);  // the last one answered
  const double busy = cpuOf(pid) - busy0;
  SDL_DestroyWindow(cover);
  pump();
  return (busy - quiet * (span + 0.2) / span) * 1000.0 / kExposes;
}

struct Size {
  const char* name;
  int w, h;
};
constexpr Size kSizes[] = {{"20 x 20", 20, 20}, {"100 x 100", 100, 100}, {"whole window", 1280, 720}};

}  // namespace

int main(int argc, char** argv) {
  const auto [rounds, games] = bench::ParseGameBuilds(argc, argv, 3, THOLA_BINARY);
  if (!std::getenv("DISPLAY")) {
    std::printf("bench_exposes needs an X display (run it under xvfb-run -a)\n");
    return 0;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const fs::path work = fs::temp_directory_path() / ("thola-bench-exposes-" + std::to_string(getpid()));
  fs::create_directories(work);
  {
    std::ofstream script(work / "turn.txt");
    script << "until-screen Dashboard 20\nuntil \"Sign in with\" 10\ntap gcancel\nwait 1\ntap playNow\n"
              "until-turn 60\nwait 3\nwait 86400\n";
  }
  const bench::EnvChanges env{{"SDL_AUDIODRIVER", "dummy"}};
  std::vector<std::vector<std::vector<double>>> costs(games.size() + 1, std::vector<std::vector<double>>(3));
  for (int round = 0; round < rounds; ++round) {
    for (size_t who = 0; who <= games.size(); ++who) {
      std::vector<std::string> args{THOLA_FLOOR_BINARY, "100000"};
      if (who > 0) {
        const fs::path data = work / ("data" + std::to_string(round) + "_" + std::to_string(who));
        args = {games[who - 1], "--window", "--seed", "3", "--data-dir", data.string(), "--cloud-dir",
                (data / "cloud").string(), "--script", (work / "turn.txt").string()};
      }
      bench::Child child(args, env, false);
      if (!child.running() || !child.firstPresent()) continue;
      bench::sleepSeconds(who > 0 ? 12.0 : 1.0);  // the game: to its first turn, and still
      for (int s = 0; s < 3; ++s) costs[who][static_cast<size_t>(s)].push_back(exposeCost(child.pid(), kSizes[s].w, kSizes[s].h));
    }
  }
  fs::remove_all(work);
  std::printf("CPU of one expose (ms), %d interleaved rounds of %d exposes a size (min / median / max)\n", rounds,
              kExposes);
  for (int s = 0; s < 3; ++s) {
    std::printf("  %s\n", kSizes[s].name);
    std::printf("    floor (bare SDL window): %s\n", bench::spreadText(bench::spread(costs[0][static_cast<size_t>(s)]), "%.2f").c_str());
    for (size_t g = 0; g < games.size(); ++g)
      std::printf("    %-24s %s (aim: within 3x the floor)\n", games[g].c_str(),
                  bench::spreadText(bench::spread(costs[g + 1][static_cast<size_t>(s)]), "%.2f").c_str());
  }
  SDL_Quit();
  return 0;
}
