#include "platform/loop_clock.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

namespace platform {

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
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0))) == 1;
  }
};

}  // namespace

std::unique_ptr<LoopClock> MakeSdlLoopClock() { return std::make_unique<SdlLoopClock>(); }

}  // namespace platform
