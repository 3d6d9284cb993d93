// Start-up to the first complete frame.
//   1. The cost of starting the program at all: `thola --version` spawned and
//      waited for (loading the executable and its libraries).
//   2. In this process: from main() to the first frame presented by the game
//      in a window (whatever SDL_VIDEODRIVER gives: the dummy driver, or a real
//      X server such as Xvfb) and offscreen.
// Their sum is the time a player waits for the first picture.
//   bench_startup [runs]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/platform.h"
#include "platform/renderer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double spawnVersion() {
  const auto t0 = Clock::now();
  pid_t pid = 0;
  std::string program = THOLA_BINARY, arg = "--version";
  char* argv[] = {program.data(), arg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return seconds(t0);
}

double firstFrame(platform::PlatformOptions::Backend backend, const std::filesystem::path& data) {
  const auto t0 = Clock::now();
  GameApp app(BenchOptions(backend, data));
  auto& p = app.platform();
  while (p.renderer().framesDrawn() == 0) p.step();
  return seconds(t0);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-startup";
  std::filesystem::remove_all(data);
  std::vector<double> spawn, window, offscreen;
  for (int i = 0; i < runs; ++i) {
    spawn.push_back(spawnVersion());
    window.push_back(firstFrame(platform::PlatformOptions::Backend::Window, data));
    offscreen.push_back(firstFrame(platform::PlatformOptions::Backend::Offscreen, data));
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  std::printf("video: SDL_VIDEODRIVER=%s DISPLAY=%s, median of %d runs\n", driver ? driver : "(default)",
              display ? display : "(none)", runs);
  std::printf("process start (thola --version): %.1f ms\n", median(spawn) * 1000);
  std::printf("main -> first window frame:      %.1f ms\n", median(window) * 1000);
  std::printf("main -> first offscreen frame:   %.1f ms\n", median(offscreen) * 1000);
  std::printf("start -> first window frame:     %.1f ms (aim <= 150)\n", (median(spawn) + median(window)) * 1000);
  std::filesystem::remove_all(data);
  return 0;
}
