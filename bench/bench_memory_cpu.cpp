// Peak memory of a run to the lobby, and CPU use while the lobby stands still
// in a window: getrusage over a few seconds of real running (this benchmark
// sleeps; tests never do). Run it under Xvfb for a real X server:
//   xvfb-run -a bench_memory_cpu [seconds]
// Two runs on one data folder: a fresh start (the lobby under the games
// service's sign-in alert) and a returning player's start (no alert). Each
// prints its CPU, the frames stepped and drawn a second, the mean share of
// the canvas a drawn frame draws again, and the renderer's prepared copies.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/sdl_renderer.h"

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

struct Resting {
  bool lobby = false;
  double wall = 0, cpu = 0;
  uint64_t frames = 0, drawn = 0;
  double drawnShare = 0;  // summed over the drawn frames
  size_t preparedBytes = 0, preparedCopies = 0;
};

// One run of the window loop: to the lobby in real time, a second to settle,
// then `still` seconds measured.
Resting restingLobby(const std::filesystem::path& data, double still) {
  auto options = BenchOptions(platform::PlatformOptions::Backend::Window, data);
  options.sound = true;  // the player's game has its mixer open: count its memory too
  GameApp app(options);
  auto& p = app.platform();
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  bool measuring = false;
  Resting r;
  double cpu0 = 0;
  uint64_t frames0 = 0, drawn0 = 0;
  Clock::time_point t0;
  p.run([&] {
    const auto now = Clock::now();
    if (!measuring) {
      if (p.screens().current() == "Dashboard" && !r.lobby) {
        r.lobby = true;
        t0 = now + std::chrono::seconds(1);
      }
      if (r.lobby && now >= t0) {
        measuring = true;
        cpu0 = cpuSeconds();
        frames0 = p.frameStats().frames;
        drawn0 = p.frameStats().framesDrawn;
        t0 = now;
      }
      return now - started < std::chrono::seconds(20);
    }
    r.wall = std::chrono::duration<double>(now - t0).count();
    r.cpu = cpuSeconds() - cpu0;
    r.frames = p.frameStats().frames - frames0;
    // A frame that drew shows its boxes until the next one draws.
    if (p.frameStats().framesDrawn - drawn0 > r.drawn) {
      r.drawn = p.frameStats().framesDrawn - drawn0;
      const double canvas = static_cast<double>(p.renderer().viewport().canvas().area());
      long long area = 0;
      for (const auto& box : p.scene().lastDrawnBoxes()) area += box.area();
      if (canvas > 0) r.drawnShare += static_cast<double>(area) / canvas;
    }
    return r.wall < still;
  });
  if (auto* sdl = dynamic_cast<platform::SdlRenderer*>(&p.renderer())) {
    const auto use = sdl->memoryUse();
    r.preparedBytes = use.preparedTextureBytes;
    r.preparedCopies = use.preparedTextures;
  }
  return r;
}

void print(const char* what, const Resting& r) {
  const double wall = r.wall > 0 ? r.wall : 1;
  std::printf("%s: %s\n", what, r.lobby ? "lobby" : "NOT in the lobby");
  std::printf("  resting lobby: %.3f %% of a core over %.1f s, %llu frames stepped (aim < 3 %%)\n", 100.0 * r.cpu / wall,
              r.wall, static_cast<unsigned long long>(r.frames));
  std::printf("  frames stepped %.1f a second, drawn %.1f a second, mean drawn area %.1f %% of the canvas\n",
              static_cast<double>(r.frames) / wall, static_cast<double>(r.drawn) / wall,
              r.drawn > 0 ? 100.0 * r.drawnShare / static_cast<double>(r.drawn) : 0.0);
  std::printf("  prepared copies: %zu, %.2f MB\n", r.preparedCopies, static_cast<double>(r.preparedBytes) / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
  const double still = argc > 1 ? std::atof(argv[1]) : 5.0;
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-memory";
  std::filesystem::remove_all(data);
  const char* display = std::getenv("DISPLAY");
  std::printf("window on DISPLAY=%s\n", display ? display : "(none)");
  const Resting fresh = restingLobby(data, still);
  // Peak memory of the first run alone (the second starts in the same process).
  std::printf("peak memory: %.1f MB (aim < 40)\n", static_cast<double>(peakKb()) / 1024.0);
  print("fresh start, sign-in alert over the lobby", fresh);
  print("returning player", restingLobby(data, still));
  std::filesystem::remove_all(data);
  return 0;
}
