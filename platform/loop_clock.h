// What the window's loop needs of the outside world: a monotonic clock and a
// way to sleep until an event arrives. The window uses the steady clock and
// SDL's event queue; tests give the loop a clock of their own, so they can
// drive it through idle sleeps, short frames and stalls without sleeping.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class LoopClock {
 public:
  virtual ~LoopClock() = default;
  // Seconds on a monotonic clock (any origin).
  virtual double now() = 0;
  // Sleeps at most `seconds` (a negative value: no limit) or until an event
  // is waiting; the event stays queued. True when one is waiting.
  virtual bool waitEvent(double seconds) = 0;
};

// Sleeps through `waitMs` (a millisecond timer that ends early when an event
// arrives: true) until at least `seconds` have passed on `now`, or an event
// is waiting (true).
bool WaitAtLeast(double seconds, const std::function<double()>& now, const std::function<bool(int)>& waitMs);

// The steady clock and SDL's event queue.
std::unique_ptr<LoopClock> MakeSdlLoopClock();

}  // namespace platform
