/*
 * Runs timed work on a game clock and a real clock: delays, repeats, tweens and coroutine
 * sequences, each held in a slot and tied to an owner. advance() moves both clocks, steps the
 * active slots in order_, resumes sequences woken by ended tweens, makes the frame-end calls and
 * then sweeps. An id pairs a slot index with a generation that endTask() raises, so an old id
 * finds nothing. While work runs, nowStack_ holds the moment it counts as happening, and new work
 * is timed from there. A running slot keeps its body until its callback or coroutine returns, and
 * slots are reused only after a sweep.
 */
#include "platform/scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

// One record for every kind of task; only the fields of its kind are used.
struct Scheduler::Body {
  TimeKind time = TimeKind::Game;
  bool wakes = true;      // a real-time loop makes a frame for it
  bool frameEnd = false;  // a repeat run after all other work of each frame
  bool onSteps = false;   // a repeat due at step x interval on its clock
  // For onSteps, the number of the next step: due is recomputed as step * interval, so rounding
  // does not add up over many calls.
  double step = 0;

  // Delay and Repeat.
  double due = 0;
  // 0 or less means one call in each frame; due is then not looked at.
  double interval = 0;
  std::function<void()> fn;

  // Tween.
  TweenSpec spec;
  double start = 0;  // clock value at which the delay ends
  bool started = false;
  // Set once finishTween() has begun. It stops completeTween() from entering again from the last
  // onStep, and a sequence from waiting on a tween that is about to end.
  bool finishing = false;
  // Sequences to wake when this tween ends, whether it completed or was killed.
  std::vector<TaskId> waiters;

  // Sequence.
  Sequence root;
  // The coroutine that suspended last, which may be nested inside root. Resuming continues here,
  // while root alone decides when the task is done.
  std::coroutine_handle<> leaf;
  SequenceWait wait;
  // For waits on seconds and fixed steps, a value on the clock wait.time.
  double waitDue = 0;
  // The frame in which a next-frame wait began; the wait is met once frame_ is larger.
  uint64_t waitFrame = 0;
  // Set by wakeWaiters(), with the tween's end moment in wokenAt. It stays set until the sequence
  // resumes, so a wake that cannot be served in this frame is not lost.
  bool woken = false;
  Moment wokenAt;
};

namespace {

bool isLiveState(uint8_t s) { return s == 1 || s == 2; }  // Pending or Active

// Steps from 0xFFFFFFFF to 1, so a raised generation is never 0.
uint32_t nextGeneration(uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Ending a task may destroy captured objects that own tasks of their own, so
  // repeat until nothing is live.
  for (bool again = true; again;) {
    again = false;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (isLiveState(static_cast<uint8_t>(slots_[i].state))) {
        endTask(i);
        again = true;
      }
    }
  }
  assert(liveOwners_ == 0 && "Scheduler destroyed while task owners are still alive");
}

// Inside a callback this is the callback's nominal moment, not the frame's end, which keeps
// chained work from drifting. A delay due at 1.00 that runs when the clock reads 1.03 and adds
// another of 0.5 gets 1.50, not 1.53.
double Scheduler::now(TimeKind kind) const {
  return nowStack_.empty() ? time(kind) : nowStack_.back().of(kind);
}

// Due times are clock values, so a new scale leaves them alone and changes only how fast later
// advance() calls reach them. 0 stops the game clock.
void Scheduler::setTimeScale(float scale) {
  assert(scale >= 0 && std::isfinite(scale) && "setTimeScale: the scale must be finite and >= 0");
  timeScale_ = scale;
}

bool Scheduler::isLive(TaskId id) const { return find(id) != nullptr; }

// ---- owners ----

OwnerId Scheduler::addOwner() {
  uint32_t index;
  if (!freeOwners_.empty()) {
    index = freeOwners_.back();
    freeOwners_.pop_back();
  } else {
    index = static_cast<uint32_t>(owners_.size());
    owners_.emplace_back();
  }
  owners_[index].live = true;
  ++liveOwners_;
  // A reused index carries the generation raised by removeOwner(), so ids of the former owner fail
  // ownerLive().
  return {index, owners_[index].generation};
}

bool Scheduler::ownerLive(OwnerId owner) const {
  return owner.index < owners_.size() && owners_[owner.index].live &&
         owners_[owner.index].generation == owner.generation;
}

void Scheduler::removeOwner(OwnerId owner) {
  assert(ownerLive(owner) && "removeOwner: unknown or already removed owner");
  if (!ownerLive(owner)) return;
  OwnerSlot& slot = owners_[owner.index];
  // The owner counts as gone before its tasks end, so destructors run by cancelOwned() already see
  // ownerLive() false. The tasks still carry the old id, which is what cancelOwned() compares
  // with.
  slot.live = false;
  slot.generation = nextGeneration(slot.generation);
  --liveOwners_;
  cancelOwned(owner);
  owners_[owner.index].tasks.clear();
  // The index is handed back last: an owner added by a destructor during the cancelling must not
  // get this slot and then have its task list cleared.
  freeOwners_.push_back(owner.index);
}

void Scheduler::cancelOwned(OwnerId owner) {
  if (owner.index >= owners_.size()) return;
  // endTask edits the list (and may destroy other owners), so work on a copy.
  const std::vector<uint32_t> tasks = owners_[owner.index].tasks;
  for (uint32_t index : tasks) {
    // Checked for each index, because ending an earlier task may have ended this one too.
    if (isLiveState(static_cast<uint8_t>(slots_[index].state)) && slots_[index].owner == owner) {
      endTask(index);
    }
  }
}

// ---- slots ----

uint32_t Scheduler::allocSlot(OwnerId owner, Kind kind, std::string name) {
  assert(ownerLive(owner) && "timed work made for an owner that is gone");
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  // Work made during a frame waits as Pending in added_, and sweep() activates it after the frame.
  // A delay of 0 made in a callback therefore runs in the next frame, and a callback that re-arms
  // itself cannot loop forever within one.
  slot.state = inFrame_ ? State::Pending : State::Active;
  slot.kind = kind;
  slot.running = false;
  slot.owner = owner;
  slot.name = std::move(name);
  slot.body = std::make_unique<Body>();
  (inFrame_ ? added_ : order_).push_back(index);
  owners_[owner.index].tasks.push_back(index);
  ++liveTasks_;
  return index;
}

Scheduler::Slot* Scheduler::find(TaskId id) {
  return const_cast<Slot*>(std::as_const(*this).find(id));
}

const Scheduler::Slot* Scheduler::find(TaskId id) const {
  if (!id.valid() || id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  // endTask() raises the generation at once, so an id goes stale the moment its task ends, even
  // while its callback is still running.
  if (slot.generation != id.generation || !isLiveState(static_cast<uint8_t>(slot.state))) {
    return nullptr;
  }
  return &slot;
}

void Scheduler::endTask(uint32_t index) {
  Slot& slot = slots_[index];
  if (!isLiveState(static_cast<uint8_t>(slot.state))) return;
  // State and generation change before anything else, so a nested endTask() on this slot returns
  // at once and its id is already stale when destructors run.
  slot.state = State::Ended;
  slot.generation = nextGeneration(slot.generation);
  --liveTasks_;
  if (slot.owner.index < owners_.size()) {
    auto& list = owners_[slot.owner.index].tasks;
    auto it = std::find(list.begin(), list.end(), index);
    // Removal swaps in the last entry, so an owner's task list keeps no order.
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
  // Must come before the body is released, since the list of waiters lives in it.
  if (slot.kind == Kind::Tween) wakeWaiters(index, nowStack_.empty() ? Moment{gameTime_, realTime_}
                                                                      : nowStack_.back());
  // A running slot is in the middle of code stored in its body, such as the std::function or the
  // coroutine frame. Whoever set running releases the body afterwards.
  if (!slots_[index].running) releaseBody(index);
}

void Scheduler::releaseBody(uint32_t index) {
  // Destroying a body runs destructors (captures, coroutine locals) that may
  // reach back into the scheduler, so take it out of the slot first.
  std::unique_ptr<Body> body = std::move(slots_[index].body);
  body.reset();
}

// ---- work made by owners ----

TaskId Scheduler::addDelay(OwnerId owner, double seconds, std::function<void()> fn, TimeKind time,
                           std::string name) {
  assert(fn && "after(): no function given");
  assert(std::isfinite(seconds) && "after(): the delay must be finite");
  // A negative delay counts as 0.
  const double due = now(time) + std::max(seconds, 0.0);
  const uint32_t index = allocSlot(owner, Kind::Delay, std::move(name));
  Body& body = *slots_[index].body;
  body.time = time;
  body.due = due;
  body.fn = std::move(fn);
  return {index, slots_[index].generation};
}

TaskId Scheduler::addRepeat(OwnerId owner, double interval, std::function<void()> fn, TimeKind time,
                            std::string name, bool onSteps) {
  assert(fn && "every(): no function given");
  assert(std::isfinite(interval) && interval >= 0 && "every(): the interval must be finite and >= 0");
  const uint32_t index = allocSlot(owner, Kind::Repeat, std::move(name));
  Body& body = *slots_[index].body;
  body.time = time;
  body.interval = interval;
  body.onSteps = onSteps && interval > 0;
  if (body.onSteps) {
    // The first whole step after now.
    body.step = std::floor((now(time) + kTimeEpsilon) / interval) + 1;
    body.due = body.step * interval;
  } else {
    body.due = now(time) + interval;
  }
  body.fn = std::move(fn);
  return {index, slots_[index].generation};
}

TaskId Scheduler::addFrameEnd(OwnerId owner, std::function<void()> fn, std::string name) {
  // An interval of 0 gives one call per frame, and the frameEnd flag moves it to the second pass
  // of advance().
  const TaskId id = addRepeat(owner, 0, std::move(fn), TimeKind::Real, std::move(name));
  Body& body = *slots_[id.index].body;
  body.frameEnd = true;
  body.wakes = false;
  return id;
}

void Scheduler::setWakes(OwnerId owner, TaskId id, bool wakes) {
  Slot* slot = find(id);
  if (!slot) return;
  assert(slot->owner == owner && "setWakes(): the task belongs to another owner");
  if (slot->owner != owner || slot->body->frameEnd) return;
  slot->body->wakes = wakes;
}

TweenId Scheduler::addTween(OwnerId owner, TweenSpec spec) {
  assert(std::isfinite(spec.duration) && std::isfinite(spec.delay) &&
         "tween(): duration and delay must be finite");
  const double start = now(spec.time) + std::max(spec.delay, 0.0);
  // Copied out because spec is moved into the body as a whole further down.
  std::string name = spec.name;
  const uint32_t index = allocSlot(owner, Kind::Tween, std::move(name));
  Body& body = *slots_[index].body;
  body.time = spec.time;
  body.start = start;
  body.spec = std::move(spec);
  return {{index, slots_[index].generation}};
}

SeqId Scheduler::addSequence(OwnerId owner, Sequence sequence, std::string name) {
  assert(sequence && !sequence.done() && "start(): empty or finished sequence");
  if (!sequence || sequence.done()) return {};
  const uint32_t index = allocSlot(owner, Kind::Sequence, std::move(name));
  const TaskId id{index, slots_[index].generation};
  Body& body = *slots_[index].body;
  auto& promise = sequence.handle().promise();
  assert(!promise.scheduler && "start(): this sequence is already running");
  // Both fields must be set before the first resume, as suspendSequence() finds the slot through
  // the task id. The scheduler pointer also marks the sequence as started.
  promise.scheduler = this;
  promise.task = id;
  body.leaf = sequence.handle();
  body.root = std::move(sequence);
  body.wait.kind = SequenceWait::Kind::NextFrame;
  // The first part runs right here, up to its first real wait. A sequence that never waits is over
  // before this returns, and the id handed back is then already stale.
  resumeSequence(index, nowStack_.empty() ? Moment{gameTime_, realTime_} : nowStack_.back());
  return {id};
}

bool Scheduler::ownsLive(OwnerId owner, TaskId id) const {
  const Slot* slot = find(id);
  return slot && slot->owner == owner;
}

void Scheduler::cancelTask(OwnerId owner, TaskId id) {
  const Slot* slot = find(id);
  if (!slot) return;  // stale: already over
  assert(slot->owner == owner && "cancel(): the task belongs to another owner");
  if (slot->owner != owner) return;
  endTask(id.index);
}

void Scheduler::cancelNamed(OwnerId owner, std::string_view name) {
  if (!ownerLive(owner)) return;
  // A copy, because endTask() takes entries out of the owner's list.
  const std::vector<uint32_t> tasks = owners_[owner.index].tasks;
  for (uint32_t index : tasks) {
    const Slot& slot = slots_[index];
    if (isLiveState(static_cast<uint8_t>(slot.state)) && slot.owner == owner && slot.name == name) {
      endTask(index);
    }
  }
}

bool Scheduler::hasPending(OwnerId owner, std::string_view name) const {
  if (!ownerLive(owner)) return false;
  for (uint32_t index : owners_[owner.index].tasks) {
    const Slot& slot = slots_[index];
    if (isLiveState(static_cast<uint8_t>(slot.state)) && slot.name == name) return true;
  }
  return false;
}

void Scheduler::killTween(OwnerId owner, TweenId id) {
  const Slot* slot = find(id.task);
  if (!slot) return;
  assert(slot->kind == Kind::Tween && slot->owner == owner && "kill(): not a tween of this owner");
  if (slot->kind != Kind::Tween || slot->owner != owner) return;
  endTask(id.task.index);
}

void Scheduler::completeTween(OwnerId owner, TweenId id) {
  Slot* slot = find(id.task);
  if (!slot) return;
  assert(slot->kind == Kind::Tween && slot->owner == owner && "complete(): not a tween of this owner");
  if (slot->kind != Kind::Tween || slot->owner != owner || slot->body->finishing) return;
  const uint32_t index = id.task.index;
  const bool wasRunning = slot->running;
  // Keeps endTask() from freeing the body while its callbacks are in use. The old value is put
  // back later, because this may be called from the tween's own callback, and then the outer
  // caller frees the body.
  slot->running = true;
  Body& body = *slot->body;
  const Moment at = nowStack_.empty() ? Moment{gameTime_, realTime_} : nowStack_.back();
  bool live = true;
  // A tween completed during its delay still gets onStart before its last step. onStart may end
  // the tween, hence the check of the state after it.
  if (!body.started) {
    body.started = true;
    if (body.spec.onStart) {
      nowStack_.push_back(at);
      body.spec.onStart();
      nowStack_.pop_back();
      live = slots_[index].state != State::Ended;
    }
  }
  if (live) finishTween(index, at, true);
  slots_[index].running = wasRunning;
  if (!wasRunning && slots_[index].state == State::Ended) releaseBody(index);
}

// ---- one frame ----

void Scheduler::advance(double realDt) {
  assert(!inFrame_ && "advance() called from inside a frame");
  assert(realDt >= 0 && std::isfinite(realDt) && "advance(): the frame time must be finite and >= 0");
  if (inFrame_) return;
  realDt = std::max(realDt, 0.0);
  ++frame_;
  frameStart_ = {gameTime_, realTime_};
  realTime_ += realDt;
  // The scale is read once per frame, so a change made by a callback moves the clock only from the
  // next frame on.
  gameTime_ += realDt * timeScale_;
  // Counts whole steps since time 0 instead of summing per frame, so no fraction is lost. If the
  // step were 0.02, game time 0.05 would give 2 steps, and a next frame ending at 0.06 would add
  // 1.
  const auto ticks = static_cast<uint64_t>(std::floor((gameTime_ + kTimeEpsilon) / kFixedStep));
  fixedStepsThisFrame_ = static_cast<int>(ticks > fixedSteps_ ? ticks - fixedSteps_ : 0);
  fixedSteps_ = std::max(fixedSteps_, ticks);

  inFrame_ = true;
  // order_ does not change during the frame: new tasks go to added_. The
  // end-of-frame calls come last, after everything they follow.
  for (const bool frameEnd : {false, true}) {
    for (size_t i = 0; i < order_.size(); ++i) {
      const uint32_t index = order_[i];
      const Slot& slot = slots_[index];
      if (slot.state != State::Active || slot.body->frameEnd != frameEnd) continue;
      stepTask(index);
      // Woken sequences go on in the same frame, even when their place in order_ has passed. The
      // loop repeats because a resumed sequence can end more tweens, and the list is swapped out
      // because that adds to woken_.
      while (!woken_.empty()) {
        const std::vector<uint32_t> woken = std::exchange(woken_, {});
        for (uint32_t w : woken) {
          // A sequence started in this frame is still Pending and is skipped; its woken flag lets
          // its own turn in the next frame pick it up.
          if (slots_[w].state == State::Active) pumpSequence(w);
        }
      }
    }
  }
  inFrame_ = false;
  sweep();
  frameStart_ = {gameTime_, realTime_};
}

void Scheduler::sweep() {
  for (uint32_t index : added_) {
    if (slots_[index].state == State::Pending) slots_[index].state = State::Active;
    // Tasks that ended while still Pending are moved over as well, so that the pass below frees
    // their slots.
    order_.push_back(index);
  }
  added_.clear();
  std::erase_if(order_, [this](uint32_t index) {
    Slot& slot = slots_[index];
    if (slot.state != State::Ended || slot.running) return false;
    if (slot.body) releaseBody(index);
    slot.state = State::Free;
    slot.name.clear();
    // The only place where an index becomes free again. Until then an ended slot cannot be reused,
    // so indexes held in copied lists do not come to mean another task during a frame.
    freeSlots_.push_back(index);
    return true;
  });
}

Scheduler::Moment Scheduler::momentAt(TimeKind kind, double t) const {
  const Moment end{gameTime_, realTime_};
  const double from = frameStart_.of(kind);
  const double span = end.of(kind) - from;
  const double f = span > 0 ? std::clamp((t - from) / span, 0.0, 1.0) : 1.0;
  if (kind == TimeKind::Game) return {t, frameStart_.real + f * (end.real - frameStart_.real)};
  return {frameStart_.game + f * (end.game - frameStart_.game), t};
}

void Scheduler::stepTask(uint32_t index) {
  Slot& slot = slots_[index];
  if (!ownerLive(slot.owner)) {  // never reached through a dead owner
    endTask(index);
    return;
  }
  // Holds the body in place while the step runs; if the task ends meanwhile, the body is released
  // below.
  slot.running = true;
  switch (slot.kind) {
    case Kind::Delay: stepDelay(index); break;
    case Kind::Repeat: stepRepeat(index); break;
    case Kind::Tween: stepTween(index); break;
    case Kind::Sequence: break;
  }
  slots_[index].running = false;
  // Sequences are pumped with running cleared, because pumpSequence() passes over a running slot
  // and resumeSequence() sets the mark itself.
  if (slots_[index].kind == Kind::Sequence) {
    pumpSequence(index);
  } else if (slots_[index].state == State::Ended) {
    releaseBody(index);
  }
}

void Scheduler::stepDelay(uint32_t index) {
  // The body outlives the endTask() below because stepTask() marked the slot as running, so fn is
  // still there to be called.
  Body& body = *slots_[index].body;
  if (body.due > time(body.time) + kTimeEpsilon) return;
  const Moment at = momentAt(body.time, body.due);
  endTask(index);  // over before it runs: isPending(name) is false inside, and a re-arm is kept
  nowStack_.push_back(at);
  body.fn();
  nowStack_.pop_back();
}

void Scheduler::stepRepeat(uint32_t index) {
  Body& body = *slots_[index].body;
  const double clock = time(body.time);
  if (body.interval <= 0) {
    nowStack_.push_back({gameTime_, realTime_});
    body.fn();
    nowStack_.pop_back();
    return;
  }
  for (int calls = 0; body.due <= clock + kTimeEpsilon; ++calls) {
    if (calls == kMaxRepeatsPerFrame) {
      // Far behind (a long stall): drop the missed calls, keep the phase.
      const double missed = std::ceil((clock + kTimeEpsilon - body.due) / body.interval);
      body.step += missed;
      body.due = body.onSteps ? body.step * body.interval : body.due + missed * body.interval;
      break;
    }
    nowStack_.push_back(momentAt(body.time, body.due));
    body.fn();
    nowStack_.pop_back();
    // The callback may have cancelled its own repeat; the calls still missing are then not made.
    if (slots_[index].state != State::Active) return;
    body.step += 1;
    body.due = body.onSteps ? body.step * body.interval : body.due + body.interval;
  }
}

void Scheduler::stepTween(uint32_t index) {
  Body& body = *slots_[index].body;
  const TimeKind kind = body.spec.time;
  // With the game clock stopped the value would not change, so onStep is not called again. A tween
  // that has not started may still start.
  if (kind == TimeKind::Game && timeScale_ <= 0 && body.started) return;
  const double elapsed = time(kind) - body.start;
  if (elapsed < -kTimeEpsilon) return;  // still in its delay
  if (!body.started) {
    body.started = true;
    if (body.spec.onStart) {
      nowStack_.push_back(momentAt(kind, body.start));
      body.spec.onStart();
      nowStack_.pop_back();
      if (slots_[index].state != State::Active) return;
    }
  }
  const double duration = std::max(body.spec.duration, 0.0);
  // A duration of 0 or less finishes here in the frame it starts, so the division below sees only
  // a positive duration.
  if (elapsed >= duration - kTimeEpsilon) {
    finishTween(index, momentAt(kind, body.start + duration), true);
    return;
  }
  if (body.spec.onStep) {
    nowStack_.push_back({gameTime_, realTime_});
    body.spec.onStep(evaluate(body.spec.ease, static_cast<float>(elapsed / duration)));
    nowStack_.pop_back();
  }
}

void Scheduler::finishTween(uint32_t index, Moment at, bool runCompletion) {
  Body& body = *slots_[index].body;
  body.finishing = true;
  nowStack_.push_back(at);
  // The last step is evaluated at exactly 1, however far the frame went past the end.
  if (runCompletion && body.spec.onStep) body.spec.onStep(evaluate(body.spec.ease, 1.0f));
  // The last onStep may have killed the tween, and onComplete is then not called. Otherwise the
  // task ends first, so inside onComplete the tween is no longer live.
  if (isLiveState(static_cast<uint8_t>(slots_[index].state))) {
    endTask(index);  // wakes waiting sequences at the tween's end moment
    if (runCompletion && body.spec.onComplete) body.spec.onComplete();
  }
  nowStack_.pop_back();
}

void Scheduler::wakeWaiters(uint32_t tweenIndex, Moment at) {
  Body* body = slots_[tweenIndex].body.get();
  if (!body) return;
  for (TaskId waiter : std::exchange(body->waiters, {})) {
    Slot* slot = find(waiter);
    if (!slot || slot->kind != Kind::Sequence) continue;
    Body& seq = *slot->body;
    // The sequence may have moved on to another wait since it was listed, so it is woken only if
    // it still waits on this tween.
    if (seq.wait.kind != SequenceWait::Kind::Tween || seq.wait.tween.task.index != tweenIndex) continue;
    seq.woken = true;
    seq.wokenAt = at;
    // Only queued here: advance() resumes it later, so no coroutine runs inside endTask().
    woken_.push_back(waiter.index);
  }
}

// ---- sequences ----

bool Scheduler::sequenceLive(TaskId task) const {
  const Slot* slot = find(task);
  return slot && slot->kind == Kind::Sequence;
}

// Records what the sequence waits for. True leaves it suspended; false means there is nothing to
// wait for and it runs straight on.
bool Scheduler::suspendSequence(TaskId task, std::coroutine_handle<> leaf, const SequenceWait& wait) {
  Slot* slot = find(task);
  if (!slot) return true;  // cancelled from inside its own step: stay suspended, the frame goes
  Body& body = *slot->body;
  body.leaf = leaf;
  body.wait = wait;
  body.woken = false;
  switch (wait.kind) {
    case SequenceWait::Kind::Seconds:
      assert(std::isfinite(wait.seconds) && "wait: the time must be finite");
      if (wait.seconds <= 0) return false;
      // Counts from the nominal moment of this resume, so successive waits add up exactly whatever
      // the frame length.
      body.waitDue = now(wait.time) + wait.seconds;
      return true;
    case SequenceWait::Kind::FixedStep: {
      // The next step strictly after now: 2.5 steps gives 3, and 3.0 gives 4. The small addend
      // makes a time rounded to 2.9999999 steps count as 3, so a sequence resumed on step 3 does
      // not wait for step 3 again.
      const double tick = std::floor(now(TimeKind::Game) / kFixedStep + 1e-6) + 1;
      // sequenceWaitMet() reads the clock from wait.time, which must therefore be Game here.
      body.wait.time = TimeKind::Game;
      body.waitDue = tick * kFixedStep;
      return true;
    }
    case SequenceWait::Kind::NextFrame:
      body.waitFrame = frame_;
      return true;
    case SequenceWait::Kind::Tween: {
      Slot* tween = find(wait.tween.task);
      if (!tween || tween->kind != Kind::Tween || tween->body->finishing) return false;
      tween->body->waiters.push_back(task);
      return true;
    }
  }
  return true;
}

// Sets `at` only when it returns true: the moment at which the sequence is to count as resumed.
bool Scheduler::sequenceWaitMet(uint32_t index, Moment& at) const {
  const Body& body = *slots_[index].body;
  switch (body.wait.kind) {
    case SequenceWait::Kind::Seconds:
    case SequenceWait::Kind::FixedStep:
      if (body.waitDue > time(body.wait.time) + kTimeEpsilon) return false;
      at = momentAt(body.wait.time, body.waitDue);
      return true;
    case SequenceWait::Kind::NextFrame:
      if (frame_ <= body.waitFrame) return false;
      at = {gameTime_, realTime_};
      return true;
    case SequenceWait::Kind::Tween:
      if (body.woken) {
        at = body.wokenAt;
        return true;
      }
      if (!find(body.wait.tween.task)) {  // ended without telling us: do not hang
        at = {gameTime_, realTime_};
        return true;
      }
      return false;
  }
  return false;
}

void Scheduler::pumpSequence(uint32_t index) {
  Moment at;
  // One frame can meet several waits. A sequence that waits 0.1 in a loop from time 0 is resumed
  // at 0.1, 0.2 and 0.3 in a frame ending at 0.35, each time with that moment as now(); the wait
  // until 0.4 is left for a later frame.
  while (slots_[index].state == State::Active && !slots_[index].running && sequenceWaitMet(index, at)) {
    resumeSequence(index, at);
  }
}

void Scheduler::resumeSequence(uint32_t index, Moment at) {
  Body& body = *slots_[index].body;
  body.woken = false;
  const bool wasRunning = slots_[index].running;
  // A coroutine can cancel its own task, and its frame must not be destroyed while it executes.
  // endTask() then leaves the body alone and the last line here releases it.
  slots_[index].running = true;
  nowStack_.push_back(at);
  body.leaf.resume();
  nowStack_.pop_back();
  slots_[index].running = wasRunning;
  // The task is over when the outermost coroutine has finished, not when a nested one has.
  if (isLiveState(static_cast<uint8_t>(slots_[index].state)) && body.root.done()) endTask(index);
  if (!wasRunning && slots_[index].state == State::Ended) releaseBody(index);
}

}  // namespace platform

namespace platform {

std::optional<double> Scheduler::nextDueIn() const { return dueIn(false); }

std::optional<double> Scheduler::nextWakeIn() const { return dueIn(true); }

// Gives the real seconds until the soonest due task, 0 for one that is overdue or needs every
// frame, and nullopt when nothing is due.
std::optional<double> Scheduler::dueIn(bool wakingOnly) const {
  std::optional<double> soonest;
  auto consider = [&](double realSeconds) {
    realSeconds = std::max(realSeconds, 0.0);
    if (!soonest || realSeconds < *soonest) soonest = realSeconds;
  };
  // A clock value of the given kind, turned into real seconds from now.
  auto until = [&](TimeKind kind, double due) {
    if (kind == TimeKind::Real) {
      consider(due - realTime_);
    } else if (timeScale_ > 0) {
      // Game work due in 1.0 game second at scale 0.5 is 2.0 real seconds away. At scale 0 it adds
      // nothing, as its moment does not come until the scale changes.
      consider((due - gameTime_) / timeScale_);
    }
  };
  auto visit = [&](uint32_t index) {
    const Slot& slot = slots_[index];
    if (!isLiveState(static_cast<uint8_t>(slot.state)) || !slot.body) return;
    const Body& body = *slot.body;
    // An end-of-frame call is never due by itself: it rides on the frames there are.
    if (body.frameEnd || (wakingOnly && !body.wakes)) return;
    switch (slot.kind) {
      case Kind::Delay:
        until(body.time, body.due);
        break;
      case Kind::Repeat:
        if (body.interval <= 0) {
          consider(0);
        } else {
          until(body.time, body.due);
        }
        break;
      case Kind::Tween:
        // In its delay a tween needs no frames until start; after that it needs every frame,
        // unless the game clock it runs on is stopped.
        if (!body.started || time(body.time) < body.start) {
          until(body.time, body.start);
        } else if (body.time == TimeKind::Real || timeScale_ > 0) {
          consider(0);
        }
        break;
      case Kind::Sequence:
        switch (body.wait.kind) {
          case SequenceWait::Kind::Seconds:
          case SequenceWait::Kind::FixedStep:
            until(body.wait.time, body.waitDue);
            break;
          case SequenceWait::Kind::NextFrame:
            consider(0);
            break;
          case SequenceWait::Kind::Tween:
            if (body.woken) consider(0);  // otherwise the tween itself counts
            break;
        }
        break;
    }
  };
  for (uint32_t index : order_) visit(index);
  // Called during a frame, this must also count the work that sweep() has not yet moved to order_.
  for (uint32_t index : added_) visit(index);
  return soonest;
}

}  // namespace platform
