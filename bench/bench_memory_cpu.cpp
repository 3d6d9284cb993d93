// Peak memory of a run to the lobby, and CPU use while the lobby stands still
// in a window: getrusage over a few seconds of real running (this benchmark
// sleeps; tests never do). Run it under Xvfb for a real X server:
//   xvfb-run -a bench_memory_cpu [seconds]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/platform.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const double still = argc > 1 ? std::atof(argv[1]) : 5.0;
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-memory";
  std::filesystem::remove_all(data);
  auto options = BenchOptions(platform::PlatformOptions::Backend::Window, data);
  options.sound = true;  // the player's game has its mixer open: count its memory too
  GameApp app(options);
  auto& p = app.platform();
  using Clock = std::chrono::steady_clock;
  // One run of the window loop: to the lobby in real time, a second to settle,
  // then `still` seconds measured.
  const auto started = Clock::now();
  bool measuring = false, lobby = false;
  double cpu0 = 0, wall = 0, cpu = 0;
  uint64_t frames0 = 0, frames = 0;
  Clock::time_point t0;
  p.run([&] {
    const auto now = Clock::now();
    if (!measuring) {
      if (p.screens().current() == "Dashboard" && !lobby) {
        lobby = true;
        t0 = now + std::chrono::seconds(1);
      }
      if (lobby && now >= t0) {
        measuring = true;
        cpu0 = cpuSeconds();
        frames0 = p.frameStats().frames;
        t0 = now;
      }
      return now - started < std::chrono::seconds(20);
    }
    wall = std::chrono::duration<double>(now - t0).count();
    cpu = cpuSeconds() - cpu0;
    frames = p.frameStats().frames - frames0;
    return wall < still;
  });
  const char* display = std::getenv("DISPLAY");
  std::printf("window on DISPLAY=%s, %s\n", display ? display : "(none)", lobby ? "lobby" : "NOT in the lobby");
  std::printf("peak memory: %.1f MB (aim < 40)\n", static_cast<double>(peakKb()) / 1024.0);
  std::printf("resting lobby: %.3f %% of a core over %.1f s, %llu frames stepped (aim < 3 %%)\n",
              wall > 0 ? 100.0 * cpu / wall : 0.0, wall, static_cast<unsigned long long>(frames));
  std::filesystem::remove_all(data);
  return 0;
}
