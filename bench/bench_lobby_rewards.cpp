// The lobby's rewards on the offscreen software renderer:
//   - one frame (update and draw) while a coin flight is in the air (a new one
//     every 1.5 s, so 14 coins keep flying), with the shines and the rotating
//     rays behind the bonus button: min / median / max against 8.3 ms;
//   - one frame while the bonus wheel spins;
//   - how often the resting lobby draws: with its rotation and shines, and
//     with only the countdown moving (once a second is the aim);
//   - how fast a script can run the lobby: seconds of game time per second.
//   bench_lobby_rewards [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_lobby.h"
#include "bench_options.h"
#include "lobby/dashboard.h"
#include "lobby/rotate.h"
#include "lobby/shine.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "progression/spinner_script.h"
#include "progression/spinner_wheel.h"

namespace {

using Clock = std::chrono::steady_clock;
using Backend = platform::PlatformOptions::Backend;

struct Figures {
  double min = 0, median = 0, max = 0;
};

Figures summarise(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

std::filesystem::path dataFolder() { return std::filesystem::temp_directory_path() / "thola-bench-rewards"; }

std::unique_ptr<GameApp> lobby(Backend backend, const char* now = "2026-03-14 09:00:00") {
  return BenchLobby(backend, dataFolder(), now);
}

double timedStep(platform::Platform& p) {
  const auto t0 = Clock::now();
  p.step();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

Figures coinFlightFrames(int frames) {
  std::filesystem::remove_all(dataFolder());
  auto app = lobby(Backend::Offscreen);
  auto& p = app->platform();
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    if (i % 90 == 0 && Dashboard::Inst) Dashboard::Inst->PathAnimation(1000, Dashboard::Inst->_bonuspath, ChipReason::Bonus);
    // Keep the rays turning: a flight hides them for good, so show them again.
    if (auto* rays = Dashboard::Inst->bonusRotateObj) {
      rays->setActive(true);
      if (auto* turn = rays->findAs<Rotate>("Rotate")) turn->setEnabled(true);
    }
    ms.push_back(timedStep(p));
  }
  return summarise(ms);
}

Figures wheelFrames() {
  std::filesystem::remove_all(dataFolder());
  lobby(Backend::Headless)->platform().quit();  // the first run stores the day
  auto app = lobby(Backend::Offscreen, "2026-03-15 09:00:00");
  auto& p = app->platform();
  std::vector<double> ms;
  SpinnerScript::Inst->OnOptionsBtnClick("spin");
  while (SpinWheel::Inst->spinning()) ms.push_back(timedStep(p));
  return summarise(ms);
}

// Frames drawn over `seconds` of virtual time on the resting lobby.
double drawsPerSecond(bool onlyCountdown, double seconds) {
  std::filesystem::remove_all(dataFolder());
  auto app = lobby(Backend::Offscreen);
  auto& p = app->platform();
  if (onlyCountdown) {
    if (auto* rays = Dashboard::Inst->bonusRotateObj) {
      rays->setActive(false);
      if (auto* turn = rays->findAs<Rotate>("Rotate")) turn->setEnabled(false);
    }
    p.scene().root().visit([](platform::Element& e) {
      if (auto* shine = dynamic_cast<ShineAnimation*>(&e)) shine->stopShine = true;
    });
    p.advance(6.0);  // any sweep under way ends
  }
  const uint64_t before = p.frameStats().framesDrawn;
  p.advance(seconds);
  return static_cast<double>(p.frameStats().framesDrawn - before) / seconds;
}

double gameSecondsPerSecond() {
  std::filesystem::remove_all(dataFolder());
  auto app = lobby(Backend::Headless);
  const auto t0 = Clock::now();
  app->platform().advance(600.0);
  return 600.0 / std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  const Figures coins = coinFlightFrames(frames);
  std::printf("lobby with coin flight, shines, rotation: frame min %.2f / median %.2f / max %.2f ms (aim < 8.3)\n",
              coins.min, coins.median, coins.max);
  const Figures wheel = wheelFrames();
  std::printf("bonus wheel spinning:                     frame min %.2f / median %.2f / max %.2f ms (aim < 8.3)\n",
              wheel.min, wheel.median, wheel.max);
  std::printf("resting lobby, rotation and shines: %.1f frames drawn a second\n", drawsPerSecond(false, 20));
  std::printf("resting lobby, only the countdown:  %.2f frames drawn a second (aim 1)\n", drawsPerSecond(true, 20));
  std::printf("headless lobby: %.0f s of game time per second (aim: minutes in well under a second)\n",
              gameSecondsPerSecond());
  std::filesystem::remove_all(dataFolder());
  return 0;
}
