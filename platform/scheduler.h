// The frame clock and every piece of timed work: delayed calls, repeating
// calls, tweens and sequences. The platform object owns one Scheduler; work is
// made through a TaskOwner (an element or a service) and dies with it.
//
// Rules of one frame, advance(realDt):
//   - Real time advances by realDt, game time by realDt x timeScale (a scale
//     set during a frame applies from the next one). Fixed steps tick at 50 Hz
//     on game time.
//   - Tasks run in insertion order from a plain vector. A task added during a
//     frame first runs in the next frame; a cancel takes effect at once (a
//     cancelled task never runs again), its storage is released once nothing
//     of it is running any more.
//   - Every task runs on game or real time, chosen when it is made.
//   - Callbacks see now(kind) as the moment they were due, not the frame end,
//     so work chained from a callback keeps its timing (no drift).
//   - Times within kTimeEpsilon of the clock count as reached, so a 0.5 s
//     delay fires on frame 30 at 60 Hz despite rounding.
//   - A repeating call with an interval fires once per interval passed (at most
//     kMaxRepeatsPerFrame times in one frame, then its phase is kept); an
//     interval of 0 means once per frame.
//   - A repeating call on steps fires at the whole multiples of its interval
//     on its clock: calls of one interval fall due together, in one frame.
//   - An end-of-frame call runs after all other work of every frame there is,
//     and never asks a real-time loop for a frame of its own: it follows
//     what the frame's other work changed.
//   - A task that does not wake (setWakes false) still runs at its time, in
//     order, but a real-time loop sleeps through that time: it runs on the
//     next frame the loop makes for anything else.
// Task owners are referred to by generational handles; the scheduler checks an
// owner's handle on every step and never reaches a dead owner.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence.h"
#include "platform/task_id.h"
#include "platform/tween.h"

namespace platform {

class Scheduler {
 public:
  static constexpr double kFixedStep = 1.0 / 50.0;
  static constexpr double kTimeEpsilon = 1e-9;
  static constexpr int kMaxRepeatsPerFrame = 8;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs one frame; realDt is measured by the backend (or fixed on a virtual clock).
  void advance(double realDt);

  double realTime() const { return realTime_; }
  double gameTime() const { return gameTime_; }
  double time(TimeKind kind) const { return kind == TimeKind::Game ? gameTime_ : realTime_; }
  // The moment the running callback or sequence step belongs to (the clock
  // outside a frame). New work is timed from here.
  double now(TimeKind kind) const;
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale);
  uint64_t frame() const { return frame_; }
  // Fixed steps ticked so far, and in the last frame (a physics world steps that often).
  uint64_t fixedSteps() const { return fixedSteps_; }
  int fixedStepsThisFrame() const { return fixedStepsThisFrame_; }

  // Real seconds until something is due: 0 when a tween, per-frame task or a
  // sequence waiting for the next frame is active; nullopt when nothing is
  // scheduled (or only timed game-time work while the time scale is 0).
  // End-of-frame calls are never due by themselves.
  std::optional<double> nextDueIn() const;
  // The same, leaving out the tasks that do not wake a real-time loop: when
  // such a loop has to make its next frame.
  std::optional<double> nextWakeIn() const;
  bool busy() const { return liveTasks_ > 0; }
  // Live (not yet ended) tasks; for leak tests.
  size_t taskCount() const { return liveTasks_; }
  bool isLive(TaskId id) const;

 private:
  friend class TaskOwner;
  friend struct SequenceAwaiter;
  friend class Sequence;

  enum class Kind : uint8_t { Delay, Repeat, Tween, Sequence };
  enum class State : uint8_t { Free, Pending, Active, Ended };

  struct Body;
  struct Slot {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Delay;
    bool running = false;  // a callback or coroutine step of this task is on the stack
    OwnerId owner;
    std::string name;
    std::unique_ptr<Body> body;
  };
  struct OwnerSlot {
    uint32_t generation = 1;
    bool live = false;
    std::vector<uint32_t> tasks;  // slot indices, possibly ended ones until swept
  };
  struct Moment {
    double game = 0;
    double real = 0;
    double of(TimeKind kind) const { return kind == TimeKind::Game ? game : real; }
  };

  // Owners.
  OwnerId addOwner();
  void removeOwner(OwnerId owner);
  bool ownerLive(OwnerId owner) const;

  // Work made by owners.
  TaskId addDelay(OwnerId owner, double seconds, std::function<void()> fn, TimeKind time,
                  std::string name);
  TaskId addRepeat(OwnerId owner, double interval, std::function<void()> fn, TimeKind time,
                   std::string name, bool onSteps = false);
  TaskId addFrameEnd(OwnerId owner, std::function<void()> fn, std::string name);
  void setWakes(OwnerId owner, TaskId id, bool wakes);
  TweenId addTween(OwnerId owner, TweenSpec spec);
  SeqId addSequence(OwnerId owner, Sequence sequence, std::string name);
  void cancelTask(OwnerId owner, TaskId id);
  void cancelNamed(OwnerId owner, std::string_view name);
  void cancelOwned(OwnerId owner);
  bool hasPending(OwnerId owner, std::string_view name) const;
  void killTween(OwnerId owner, TweenId id);
  void completeTween(OwnerId owner, TweenId id);
  bool ownsLive(OwnerId owner, TaskId id) const;

  // Sequence plumbing (awaiters).
  bool suspendSequence(TaskId task, std::coroutine_handle<> leaf, const SequenceWait& wait);
  bool sequenceLive(TaskId task) const;

  // Internals.
  uint32_t allocSlot(OwnerId owner, Kind kind, std::string name);
  Slot* find(TaskId id);
  const Slot* find(TaskId id) const;
  void endTask(uint32_t index);
  void releaseBody(uint32_t index);
  void stepTask(uint32_t index);
  void stepDelay(uint32_t index);
  void stepRepeat(uint32_t index);
  void stepTween(uint32_t index);
  void pumpSequence(uint32_t index);
  void resumeSequence(uint32_t index, Moment at);
  bool sequenceWaitMet(uint32_t index, Moment& at) const;
  void finishTween(uint32_t index, Moment at, bool runCompletion);
  void wakeWaiters(uint32_t tweenIndex, Moment at);
  Moment momentAt(TimeKind kind, double t) const;
  void sweep();
  std::optional<double> dueIn(bool wakingOnly) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> order_;    // active tasks, insertion order
  std::vector<uint32_t> added_;    // added during this frame; join order_ at its end
  std::vector<uint32_t> woken_;    // sequences whose tween ended this frame
  std::vector<OwnerSlot> owners_;
  std::vector<uint32_t> freeOwners_;
  size_t liveTasks_ = 0;
  size_t liveOwners_ = 0;

  double realTime_ = 0;
  double gameTime_ = 0;
  Moment frameStart_;  // clocks at the start of the frame being run
  float timeScale_ = 1;
  uint64_t frame_ = 0;
  uint64_t fixedSteps_ = 0;
  int fixedStepsThisFrame_ = 0;
  bool inFrame_ = false;
  std::vector<Moment> nowStack_;  // moments of the callbacks on the stack
};

}  // namespace platform
