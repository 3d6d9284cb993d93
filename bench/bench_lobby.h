// The game started on a data folder and stepped into a settled lobby, as the
// lobby benchmarks measure it.
#pragma once

#include <chrono>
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

// For a window loop: keeps running until the lobby has stood `seconds`
// after it first showed (or 30 s have passed without it).
inline auto UntilLobbyStood(platform::Platform& p, double seconds) {
  using Clock = std::chrono::steady_clock;
  return [&p, seconds, started = Clock::now(), lobbyAt = Clock::time_point{}]() mutable {
    const auto now = Clock::now();
    if (lobbyAt == Clock::time_point{} && p.screens().current() == "Dashboard") lobbyAt = now;
    if (now - started > std::chrono::seconds(30)) return false;
    return lobbyAt == Clock::time_point{} || now - lobbyAt < std::chrono::duration<double>(seconds);
  };
}
