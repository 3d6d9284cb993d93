// The game started on a data folder and stepped into a settled lobby, as the
// lobby benchmarks measure it.
#pragma once

#include <filesystem>
#include <memory>

#include "app/game_app.h"
#include "bench_options.h"

inline std::unique_ptr<GameApp> BenchLobby(platform::PlatformOptions::Backend backend,
                                           const std::filesystem::path& data, const char* now) {
  auto options = BenchOptions(backend, data);
  options.now = now;
  auto app = std::make_unique<GameApp>(options);
  auto& p = app->platform();
  for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
  p.advance(1.0);  // past the lobby's opening
  return app;
}
