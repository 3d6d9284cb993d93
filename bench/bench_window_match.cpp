// A whole six-seat match in a real window through the real loop (run it
// under Xvfb for an X server: xvfb-run -a bench_window_match [seconds]),
// the human's turns played by double taps on the first playable card.
// Prints the frames drawn a second while the table moves, the CPU the match
// costs (getrusage, % of one core), the worst frame (its update and draw),
// and the same figures for a bare SDL2 window on the software renderer that
// clears and presents 60 times a second: the floor of any 60 fps window here.
// `seconds` (default: the whole match, 0 too) stops the measure early;
// `speed` (normal, fast or instant; default normal) is the settings' card speed.
// The window is measured on for 3 s after the match is over (the settlement,
// the winner popup's opening); the five longest frames say when they came.
// A third word names the robots' level (default classic; expert shows whether
// their search ever holds a frame up). Beside the worst frame's time it
// prints the CPU the main thread spent in it: on a loaded machine a frame
// can take long waiting for a core with little work of its own.
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_options.h"
#include "cards/ui/card_cell.h"
#include "match/match_driver.h"
#include "platform/platform.h"
#include "six_seat_table.h"
#include "state/gs.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The CPU this thread has used, in ms: a frame's wall time less its CPU is
// time it waited for a core (a loaded machine), not work of the game.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  double wall = 0, cpu = 0;
  double movingSeconds = 0;  // time covered by frames drawn one after another
  long movingFrames = 0;
  // The same, counting across the loop's still sleeps too (a timer's wait
  // then passes for a frame of motion).
  double acrossStillSeconds = 0;
  long acrossStillFrames = 0;
  double worstMs = 0;  // the longest frame's update plus draw
  double worstCpuMs = 0;  // the main thread's CPU in the loop pass of that frame
  double mostCpuMs = 0;   // the most CPU the main thread spent in any one loop pass that drew
  bool finished = false;
  // The longest frames: update plus draw, its update and draw, the main
  // thread's CPU in it, when (s from the match's start) and whether the match
  // had finished (the settlement frames).
  struct Long {
    double ms, updateMs, drawMs, cpuMs, at;
    bool settled;
  };
  std::vector<Long> longest;
  long settledFrames = 0;  // frames drawn after the match was over
  double settledWorstMs = 0;
};

// The settlement and the winner popup's opening are part of the match: the
// window is measured this long after the match is over.
constexpr double kAfterFinish = 3;

// A frame drawn within this long of the one before continues the motion,
// unless the loop slept in between with nothing moving (waiting for a timer:
// the table stood still, and the next frame starts a new motion).
constexpr double kMotionGap = 0.1;

Figures playMatch(double limit, MatchSpeed speed, RobotLevel robots) {
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-window-match-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  auto options = BenchOptions(platform::PlatformOptions::Backend::Window, data);
  options.seed = 21;
  Figures f;
  {
    GameApp app(options);
    auto& p = app.platform();
    bool started = false;
    double cpu0 = 0, lastDrawn = -1, finishedAt = 0, passCpu = threadCpuMs();
    uint64_t drawn = 0, stillWaits = 0;
    Clock::time_point t0;
    const auto begun = Clock::now();
    p.run([&] {
      if (!started) {
        if (p.screens().current() == "Dashboard") {
          GS& gs = app.gs();
          while (gs.matchSpeed() != speed) gs.cycleMatchSpeed();
          SitAtSixSeatClassic(gs, robots);
          started = true;
          t0 = Clock::now();
          cpu0 = cpuSeconds();
          drawn = p.frameStats().framesDrawn;
        }
        return since(begun) < 30;
      }
      const double now = since(t0);
      const platform::FrameStats stats = p.frameStats();
      const double cpuNow = threadCpuMs();
      const double cpuOfPass = cpuNow - passCpu;
      passCpu = cpuNow;
      if (stats.framesDrawn != drawn) {
        drawn = stats.framesDrawn;
        if (stats.updateMs + stats.drawMs > f.worstMs) {
          f.worstMs = stats.updateMs + stats.drawMs;
          f.worstCpuMs = cpuOfPass;
        }
        f.mostCpuMs = std::max(f.mostCpuMs, cpuOfPass);
        f.longest.push_back({stats.updateMs + stats.drawMs, stats.updateMs, stats.drawMs, cpuOfPass, now, f.finished});
        std::sort(f.longest.begin(), f.longest.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
        if (f.longest.size() > 5) f.longest.pop_back();
        if (f.finished) {
          ++f.settledFrames;
          f.settledWorstMs = std::max(f.settledWorstMs, stats.updateMs + stats.drawMs);
        }
        if (lastDrawn >= 0 && now - lastDrawn < kMotionGap) {
          f.acrossStillSeconds += now - lastDrawn;
          ++f.acrossStillFrames;
          if (stats.stillWaits == stillWaits) {
            f.movingSeconds += now - lastDrawn;
            ++f.movingFrames;
          }
        }
        lastDrawn = now;
        stillWaits = stats.stillWaits;
      }
      // The human's turn: the first playable card is tapped once a frame
      // (the first tap raises it, the second plays it).
      if (CardCell* cell = match_driver::FirstPlayable()) (void)match_driver::TapCard(p.input(), *cell);
      if (!f.finished && match_driver::Finished()) finishedAt = now;
      f.finished = match_driver::Finished();
      if (!f.finished || now - finishedAt < 0.05) {
        f.wall = now;
        f.cpu = cpuSeconds() - cpu0;
      }
      return (!f.finished || now - finishedAt < kAfterFinish) && (limit <= 0 || now < limit);
    });
  }
  std::filesystem::remove_all(data);
  return f;
}

// The floor: a bare window that clears and presents 60 times a second.
Figures bareWindow(double seconds) {
  Figures f;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return f;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (r) {
    const auto t0 = Clock::now();
    const double cpu0 = cpuSeconds();
    for (long frame = 0; since(t0) < seconds; ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_SetRenderDrawColor(r, 20, 90, 40, 255);
      SDL_RenderClear(r);
      SDL_RenderPresent(r);
      ++f.movingFrames;
      const double next = static_cast<double>(frame + 1) / 60.0;
      const double wait = next - since(t0);
      if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    f.wall = f.movingSeconds = since(t0);
    f.cpu = cpuSeconds() - cpu0;
    SDL_DestroyRenderer(r);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return f;
}

double percent(double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const double limit = argc > 1 ? std::atof(argv[1]) : 0;
  const std::string speedName = argc > 2 ? argv[2] : "normal";
  const MatchSpeed speed = speedName == "fast" ? MatchSpeed::Fast : speedName == "instant" ? MatchSpeed::Instant
                                                                                            : MatchSpeed::Normal;
  const char* display = std::getenv("DISPLAY");
  const RobotLevel robots = argc > 3 ? RobotLevelFromName(argv[3]).value_or(RobotLevel::Classic) : RobotLevel::Classic;
  const Figures match = playMatch(limit, speed, robots);
  const Figures floor = bareWindow(5);
  const double fps = match.movingSeconds > 0 ? static_cast<double>(match.movingFrames) / match.movingSeconds : 0;
  const double acrossStill =
      match.acrossStillSeconds > 0 ? static_cast<double>(match.acrossStillFrames) / match.acrossStillSeconds : 0;
  const double cpu = percent(match.cpu, match.wall);
  const double floorCpu = percent(floor.cpu, floor.wall);
  std::printf("window on DISPLAY=%s, six seats, speed %s, %s robots, %s after %.1f s\n", display ? display : "(none)",
              std::string(MatchSpeedName(speed)).c_str(), RobotLevelName(robots).data(),
              match.finished ? "match finished" : "match NOT finished", match.wall);
  std::printf("match: %.1f frames a second while the table moves (aim 60) | %.2f %% of a core (aim < 10) | worst frame %.1f ms\n",
              fps, cpu, match.worstMs);
  std::printf("  worst frame's own CPU (main thread, that loop pass) %.1f ms; the most CPU of any drawn frame's pass %.1f ms\n",
              match.worstCpuMs, match.mostCpuMs);
  std::printf("  (%.1f s of motion; counted across the loop's still sleeps too: %.1f frames a second over %.1f s)\n",
              match.movingSeconds, acrossStill, match.acrossStillSeconds);
  std::printf("  after the match was over: %ld frames in %.0f s, the longest %.1f ms\n", match.settledFrames, kAfterFinish,
              match.settledWorstMs);
  std::printf("  longest frames (the settlement and the winner popup's first %.0f s included):\n", kAfterFinish);
  for (const auto& l : match.longest)
    std::printf("    %.1f ms (update %.1f, draw %.1f; CPU %.1f) at %.2f s%s\n", l.ms, l.updateMs, l.drawMs, l.cpuMs, l.at,
                l.settled ? ", after the match was over" : "");
  std::printf("bare SDL window, 60 clears a second: %.2f %% of a core | match / floor %.2fx\n", floorCpu,
              floorCpu > 0 ? cpu / floorCpu : 0.0);
  return 0;
}
