// The cost of one frame of a match in play at a full table of six: update
// only (headless), and update plus a full draw on the offscreen software
// renderer. The human's turns are played by double taps so the table keeps
// moving (flights, turns, resolutions). Prints milliseconds per frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "cards/ui/card_cell.h"
#include "match/match_driver.h"
#include "platform/platform.h"
#include "six_seat_table.h"
#include "state/gs.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double mean = 0, p95 = 0;
};

Figures measure(platform::PlatformOptions::Backend backend, bool draw, int frames, uint64_t seed) {
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-match-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  platform::PlatformOptions options;
  options.backend = backend;
  options.dataDir = data;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.quietLog = true;
  options.sound = false;
  options.seed = seed;
  std::vector<double> times;
  {
    GameApp app(options);
    auto& p = app.platform();
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    GS& gs = app.gs();
    SitAtSixSeatClassic(gs);
    for (int i = 0; i < 600 && p.screens().current() != "Playing"; ++i) p.step();
    p.advance(6.0);  // past the boot collection and the deal
    for (int i = 0; i < frames; ++i) {
      if (match_driver::Finished()) break;
      if (CardCell* cell = match_driver::FirstPlayable())
        match_driver::DoubleTapCard(p.input(), *cell, [&p] { p.step(); });
      if (draw) p.scene().markDirty();
      const auto t0 = Clock::now();
      p.step();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  std::filesystem::remove_all(data);
  Figures f;
  if (times.empty()) return f;
  for (double t : times) f.mean += t;
  f.mean /= static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  f.p95 = times[times.size() * 95 / 100];
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;
  using Backend = platform::PlatformOptions::Backend;
  const Figures update = measure(Backend::Headless, false, frames, 21);
  const Figures drawn = measure(Backend::Offscreen, true, frames, 21);
  std::printf("match, six seats: update %.4f ms (p95 %.4f) | update + full draw %.2f ms (p95 %.2f; aim < 8.3)\n",
              update.mean, update.p95, drawn.mean, drawn.p95);
  return 0;
}
