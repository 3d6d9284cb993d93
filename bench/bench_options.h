// The game as the benchmarks start it: a given backend and data folder, the
// built assets, no sound and a quiet log, so only the game's own work is timed.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"

// A window benchmark without a display uses SDL's dummy video driver (a real
// window would not open), unless SDL_VIDEODRIVER already says which.
inline void UseDummyVideoWithoutDisplay() {
  auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
}

inline platform::PlatformOptions BenchOptions(platform::PlatformOptions::Backend backend,
                                              const std::filesystem::path& data) {
  if (backend == platform::PlatformOptions::Backend::Window) UseDummyVideoWithoutDisplay();
  platform::PlatformOptions options;
  options.backend = backend;
  options.dataDir = data;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.quietLog = true;
  options.sound = false;
  return options;
}
