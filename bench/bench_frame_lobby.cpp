// The cost of one frame on the splash screen and the lobby: update only (the
// headless backend, nothing drawn) and update plus draw (the offscreen
// software renderer, the whole screen redrawn every frame).
//   bench_frame_lobby [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/element.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mean milliseconds of one frame on `screen`; `redraw` forces a full draw each frame.
double measure(platform::PlatformOptions::Backend backend, const std::string& screen, bool redraw, int frames) {
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-frame";
  std::filesystem::remove_all(data);
  GameApp app(BenchOptions(backend, data));
  auto& p = app.platform();
  p.step();
  if (screen == "Dashboard") {
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    p.advance(1.0);  // past the arrival
  }
  for (int i = 0; i < 30; ++i) {
    if (redraw) p.scene().markDirty();
    p.step();
  }
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    if (redraw) p.scene().markDirty();
    p.step();
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
  std::filesystem::remove_all(data);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  using Backend = platform::PlatformOptions::Backend;
  for (const char* screen : {"Splash", "Dashboard"}) {
    const double update = measure(Backend::Headless, screen, false, frames * 10);
    const double still = measure(Backend::Offscreen, screen, false, frames);
    const double drawn = measure(Backend::Offscreen, screen, true, frames);
    std::printf("%-9s update %.4f ms (aim < 0.1) | offscreen still %.3f ms | update+full draw %.2f ms\n", screen,
                update, still, drawn);
  }
  return 0;
}
