// What each of the lobby's moving parts costs a frame on the offscreen
// software renderer, each measured with the others held still:
//   - the rays turning behind the bonus button;
//   - the shines sweeping over PLAY NOW and the bonus pill;
//   - a coin flight (a new one every 1.5 s, so 14 coins keep flying);
//   - the bonus wheel spinning.
// For each: the frame (update and draw) min / median / max in ms over the
// frames that drew something, the drawing alone (median), and the share of
// the canvas those frames drew again (median).
//   bench_lobby_motion [frames] [part]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Sample {
  std::vector<double> stepMs, drawMs, share;

  void print(const char* part) const {
    if (stepMs.empty()) {
      std::printf("%-8s nothing drawn\n", part);
      return;
    }
    std::vector<double> s = stepMs;
    std::sort(s.begin(), s.end());
    std::printf("%-8s frame min %6.2f / median %6.2f / max %6.2f ms, drawing %6.2f ms, %5.1f %% of the canvas, %zu frames\n",
                part, s.front(), s[s.size() / 2], s.back(), median(drawMs), 100.0 * median(share), s.size());
  }
};

std::filesystem::path dataFolder() { return std::filesystem::temp_directory_path() / "thola-bench-motion"; }

std::unique_ptr<GameApp> lobby(const char* now = "2026-03-14 09:00:00") {
  return BenchLobby(Backend::Offscreen, dataFolder(), now);
}

void setRays(bool on) {
  if (auto* rays = Dashboard::Inst->bonusRotateObj) {
    rays->setActive(on);
    if (auto* turn = rays->findAs<Rotate>("Rotate")) turn->setEnabled(on);
  }
}

template <typename F>
void eachShine(platform::Platform& p, F f) {
  p.scene().root().visit([&](platform::Element& e) {
    if (auto* shine = dynamic_cast<ShineAnimation*>(&e)) f(*shine);
  });
}

// Steps `frames` frames (or while `more` says so), calling `before` first each time.
Sample measure(platform::Platform& p, int frames, const std::function<void(int)>& before,
               const std::function<bool()>& more = {}) {
  Sample s;
  const double canvas = static_cast<double>(p.renderer().viewport().canvas().area());
  for (int i = 0; more ? more() : i < frames; ++i) {
    if (before) before(i);
    const uint64_t drawn = p.frameStats().framesDrawn;
    const auto t0 = Clock::now();
    p.step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (p.frameStats().framesDrawn == drawn) continue;
    long long area = 0;
    for (const auto& box : p.scene().lastDrawnBoxes()) area += box.area();
    s.stepMs.push_back(ms);
    s.drawMs.push_back(p.frameStats().drawMs);
    s.share.push_back(static_cast<double>(area) / canvas);
  }
  return s;
}

// The lobby with every decoration held still; any sweep under way ends.
std::unique_ptr<GameApp> stillLobby() {
  std::filesystem::remove_all(dataFolder());
  auto app = lobby();
  auto& p = app->platform();
  setRays(false);
  eachShine(p, [](ShineAnimation& s) { s.stopShine = true; });
  p.advance(6.0);
  return app;
}

Sample rays(int frames) {
  auto app = stillLobby();
  setRays(true);
  return measure(app->platform(), frames, {});
}

Sample shines(int frames) {
  auto app = stillLobby();
  auto& p = app->platform();
  // Sweeps follow each other after 0.3 to 0.8 s.
  eachShine(p, [](ShineAnimation& s) {
    s.stopShine = false;
    s.isSpeed = true;
  });
  return measure(p, frames, {});
}

Sample coins(int frames) {
  auto app = stillLobby();
  return measure(app->platform(), frames, [](int i) {
    if (i % 90 == 0) Dashboard::Inst->PathAnimation(1000, Dashboard::Inst->_bonuspath, ChipReason::Bonus);
  });
}

Sample wheel() {
  std::filesystem::remove_all(dataFolder());
  lobby()->platform().quit();  // the first run stores the day
  auto app = lobby("2026-03-15 09:00:00");
  auto& p = app->platform();
  SpinnerScript::Inst->OnOptionsBtnClick("spin");
  return measure(p, 0, {}, [] { return SpinWheel::Inst && SpinWheel::Inst->spinning(); });
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  const std::string only = argc > 2 ? argv[2] : "";
  auto wanted = [&](const char* part) { return only.empty() || only == part; };
  if (wanted("rays")) rays(frames).print("rays");
  if (wanted("shines")) shines(frames).print("shines");
  if (wanted("coins")) coins(frames).print("coins");
  if (wanted("wheel")) wheel().print("wheel");
  std::filesystem::remove_all(dataFolder());
  return 0;
}
