#include "platform/loop_clock.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

namespace platform {

bool WaitAtLeast(double seconds, const std::function<double()>& now, const std::function<bool(int)>& waitMs) {
  const double until = now() + seconds;
  // A millisecond timer started part way through a millisecond can end up
  // to one early: what is left is waited again (a few rounds at most).
  for (int round = 0; round < 4; ++round) {
    const double left = until - now();
    if (left <= 0) return false;
    if (waitMs(static_cast<int>(std::ceil(left * 1000.0)))) return true;
  }
  return false;
}

namespace {

class SdlLoopClock final : public LoopClock {
 public:
  double now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  bool waitEvent(double seconds) override {
    // A null event leaves it in the queue for the frame's own polling.
    if (seconds < 0) return SDL_WaitEvent(nullptr) == 1;
    if (seconds == 0) return SDL_PollEvent(nullptr) == 1;
    return WaitAtLeast(
        seconds, [this] { return now(); }, [](int ms) { return SDL_WaitEventTimeout(nullptr, ms) == 1; });
  }
};

}  // namespace

std::unique_ptr<LoopClock> MakeSdlLoopClock() { return std::make_unique<SdlLoopClock>(); }

}  // namespace platform
