/*
 * Forwards timed work to the scheduler under one owner id, which is obtained on construction and
 * given back on destruction. The id goes along with every request, including those that already
 * name a task. The scheduler is held by reference, so it must outlive its owners.
 */
#include "platform/task_owner.h"

#include <utility>

namespace platform {

TaskOwner::TaskOwner(Scheduler& scheduler) : scheduler_(scheduler), id_(scheduler.addOwner()) {}

// Runs after the derived class's own members are destroyed, so by now callbacks may hold pointers
// to things that are gone.
TaskOwner::~TaskOwner() { scheduler_.removeOwner(id_); }

TaskId TaskOwner::after(double seconds, std::function<void()> fn, TimeKind time, std::string name) {
  return scheduler_.addDelay(id_, seconds, std::move(fn), time, std::move(name));
}

TaskId TaskOwner::every(double interval, std::function<void()> fn, TimeKind time, std::string name) {
  return scheduler_.addRepeat(id_, interval, std::move(fn), time, std::move(name));
}

TaskId TaskOwner::everyStep(double interval, std::function<void()> fn, TimeKind time, std::string name) {
  // The final true asks for whole multiples of the interval: with 0.5 requested at 1.2, the first
  // call is due at 1.5.
  return scheduler_.addRepeat(id_, interval, std::move(fn), time, std::move(name), true);
}

TaskId TaskOwner::atFrameEnd(std::function<void()> fn, std::string name) {
  return scheduler_.addFrameEnd(id_, std::move(fn), std::move(name));
}

void TaskOwner::setWakes(TaskId id, bool wakes) { scheduler_.setWakes(id_, id, wakes); }

void TaskOwner::cancel(std::string_view name) { scheduler_.cancelNamed(id_, name); }

void TaskOwner::cancel(TaskId id) { scheduler_.cancelTask(id_, id); }

bool TaskOwner::isPending(std::string_view name) const { return scheduler_.hasPending(id_, name); }

bool TaskOwner::isPending(TaskId id) const { return scheduler_.ownsLive(id_, id); }

void TaskOwner::cancelAll() { scheduler_.cancelOwned(id_); }

TweenId TaskOwner::tween(TweenSpec spec) { return scheduler_.addTween(id_, std::move(spec)); }

void TaskOwner::kill(TweenId id) { scheduler_.killTween(id_, id); }

void TaskOwner::complete(TweenId id) { scheduler_.completeTween(id_, id); }

SeqId TaskOwner::start(Sequence sequence, std::string name) {
  return scheduler_.addSequence(id_, std::move(sequence), std::move(name));
}

// A SeqId only wraps a TaskId, so a sequence is cancelled like a plain task.
void TaskOwner::stop(SeqId id) { scheduler_.cancelTask(id_, id.task); }

}  // namespace platform
