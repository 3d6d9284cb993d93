// Base of every element and service that owns timed work. Everything made
// through an owner (delayed and repeating calls, tweens, sequences) is
// cancelled when the owner is destroyed, even when that happens from inside
// one of its own callbacks; a sequence's frame is then destroyed without
// running further. Owners are not copyable or movable: the scheduler knows
// them by a generational handle.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scheduler.h"
#include "platform/sequence.h"
#include "platform/task_id.h"
#include "platform/tween.h"

namespace platform {

class TaskOwner {
 public:
  explicit TaskOwner(Scheduler& scheduler);
  virtual ~TaskOwner();
  TaskOwner(const TaskOwner&) = delete;
  TaskOwner& operator=(const TaskOwner&) = delete;

  // Calls fn once after `seconds`. A name lets cancel(name) and isPending(name) find it.
  TaskId after(double seconds, std::function<void()> fn, TimeKind time = TimeKind::Game,
               std::string name = {});
  // Calls fn every `interval` seconds (0: every frame) until cancelled.
  TaskId every(double interval, std::function<void()> fn, TimeKind time = TimeKind::Game,
               std::string name = {});
  // Calls fn at every whole multiple of `interval` on the clock (the first
  // one after now) until cancelled: work stepping at one interval steps in
  // the same frames, so a real-time loop wakes once for all of it.
  TaskId everyStep(double interval, std::function<void()> fn, TimeKind time = TimeKind::Game,
                   std::string name = {});
  // Calls fn at the end of every frame (and of each piece a long frame is cut
  // into), after all other work of it, until cancelled; it never asks a real-time loop for a frame of its own
  // (a check that follows what other work or input changed).
  TaskId atFrameEnd(std::function<void()> fn, std::string name = {});
  // Whether a real-time loop wakes for this task (default true). One that
  // does not still runs at its time, in order, on the next frame the loop
  // makes for anything else: for work nobody sees or hears while it runs.
  void setWakes(TaskId id, bool wakes);
  // Cancels every live task (call, tween or sequence) of this owner with this name.
  void cancel(std::string_view name);
  // Cancels one task; a stale id is ignored.
  void cancel(TaskId id);
  void cancel(TweenId id) { kill(id); }
  void cancel(SeqId id) { stop(id); }
  bool isPending(std::string_view name) const;
  bool isPending(TaskId id) const;
  void cancelAll();

  TweenId tween(TweenSpec spec);
  // Stops the tween where it is; no completion runs.
  void kill(TweenId id);
  // Jumps to the end: onStep(eased 1) and onComplete run now.
  void complete(TweenId id);
  bool isRunning(TweenId id) const { return isPending(id.task); }

  // Runs the sequence up to its first wait now; the rest on later frames.
  SeqId start(Sequence sequence, std::string name = {});
  // Destroys a running sequence's frame (nothing after its current wait runs).
  void stop(SeqId id);
  bool isRunning(SeqId id) const { return isPending(id.task); }

  Scheduler& scheduler() const { return scheduler_; }
  OwnerId ownerId() const { return id_; }

 private:
  Scheduler& scheduler_;
  OwnerId id_;
};

}  // namespace platform
