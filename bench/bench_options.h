// The game as the benchmarks start it: a given backend and data folder, the
// built assets, no sound and a quiet log, so only the game's own work is timed.
#pragma once

#include <filesystem>

#include "platform/platform.h"

inline platform::PlatformOptions BenchOptions(platform::PlatformOptions::Backend backend,
                                              const std::filesystem::path& data) {
  platform::PlatformOptions options;
  options.backend = backend;
  options.dataDir = data;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.quietLog = true;
  options.sound = false;
  return options;
}
