// Resumable sequences: C++20 coroutines that wait on the scheduler's clocks.
//
//   Sequence dealCards(Table& t) {
//     for (auto& card : t.cards) {
//       co_await waitTween(t.moveCard(card));
//       co_await waitGame(0.1);
//     }
//   }
//   owner.start(dealCards(table));
//
// Rules:
//   - start() runs the body at once up to its first wait; later resumptions
//     happen inside Scheduler::advance.
//   - Leftover time carries over: a wait that ends mid-frame resumes the body
//     at that moment, so the next wait is measured from there and chained
//     timings do not drift. Several short waits may all run in one frame.
//   - waitGame/waitReal of zero or less continue at once; nextFrame() always
//     suspends until the next frame.
//   - waitTween ends when the tween finishes, is completed or killed, or its
//     owner dies: a sequence never hangs on a cancelled task.
//   - When the owning TaskOwner dies (or the sequence is stopped) the frame is
//     destroyed: locals' destructors run and nothing after the current await
//     point runs. If that happens from inside the body itself, the body runs on
//     to its next await and the frame is destroyed there.
//   - `co_await other()` runs a nested sequence to its end under the same task.
// Sequence is a move-only handle owning its coroutine frame; waits may only
// be awaited inside a Sequence that was started by a TaskOwner.
#pragma once

#include <coroutine>
#include <utility>

#include "platform/task_id.h"

namespace platform {

class Scheduler;

// What a suspended sequence waits for.
struct SequenceWait {
  enum class Kind { Seconds, NextFrame, FixedStep, Tween };
  Kind kind = Kind::NextFrame;
  TimeKind time = TimeKind::Game;  // Seconds only
  double seconds = 0;              // Seconds only
  TweenId tween;                   // Tween only
};

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle done) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Scheduler* scheduler = nullptr;  // set when started or awaited
    TaskId task;
    std::coroutine_handle<> continuation;  // the awaiting parent, if nested

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    [[noreturn]] void unhandled_exception() const noexcept;
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  // Destroys the frame (if any) now.
  void reset();

  // Awaiting a sequence inside another runs it as a nested step.
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// The awaitable behind every wait below.
struct SequenceAwaiter {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  // Returns false (continue at once) for an instant wait or a finished tween.
  bool await_suspend(Sequence::Handle self);
  void await_resume() const noexcept {}
};

inline SequenceAwaiter waitGame(double seconds) {
  return {{SequenceWait::Kind::Seconds, TimeKind::Game, seconds, {}}};
}
inline SequenceAwaiter waitReal(double seconds) {
  return {{SequenceWait::Kind::Seconds, TimeKind::Real, seconds, {}}};
}
inline SequenceAwaiter wait(double seconds, TimeKind time) {
  return {{SequenceWait::Kind::Seconds, time, seconds, {}}};
}
inline SequenceAwaiter nextFrame() { return {{SequenceWait::Kind::NextFrame, TimeKind::Game, 0, {}}}; }
// The next 50 Hz fixed step on game time.
inline SequenceAwaiter fixedStep() { return {{SequenceWait::Kind::FixedStep, TimeKind::Game, 0, {}}}; }
inline SequenceAwaiter waitTween(TweenId tween) {
  return {{SequenceWait::Kind::Tween, TimeKind::Game, 0, tween}};
}

}  // namespace platform
