/*
 * Passes control between coroutine frames without growing the call stack: each await_suspend
 * returns the handle to run next. Awaiting a nested sequence gives it the parent's scheduler and
 * task, and its final suspend resumes the parent. Both hand-overs first ask the scheduler whether
 * the task still lives.
 */
#include "platform/sequence.h"

#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/scheduler.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    reset();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

void Sequence::reset() {
  // handle_ is emptied before the frame is destroyed, so a local's destructor that gets back here
  // finds nothing to destroy twice.
  if (handle_) std::exchange(handle_, {}).destroy();
}

void Sequence::promise_type::unhandled_exception() const noexcept {
  std::fputs("thola: exception escaped a sequence\n", stderr);
  std::terminate();
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle done) const noexcept {
  const promise_type& promise = done.promise();
  // With no parent, control returns to whoever resumed the sequence.
  if (!promise.continuation) return std::noop_coroutine();
  // The owner died while the nested sequence ran on: the parent stays where it is.
  if (promise.scheduler && !promise.scheduler->sequenceLive(promise.task)) return std::noop_coroutine();
  return promise.continuation;
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) {
  promise_type& outer = parent.promise();
  assert(outer.scheduler && "a Sequence was awaited outside a started sequence");
  if (!outer.scheduler->sequenceLive(outer.task)) return std::noop_coroutine();
  // An empty or finished sequence has nothing to run, so the parent goes straight on.
  if (!handle_ || handle_.done()) return parent;
  promise_type& inner = handle_.promise();
  assert(!inner.scheduler && "a nested sequence may only be awaited once");
  inner.scheduler = outer.scheduler;
  inner.task = outer.task;
  inner.continuation = parent;
  return handle_;
}

bool SequenceAwaiter::await_suspend(Sequence::Handle self) {
  Sequence::promise_type& promise = self.promise();
  assert(promise.scheduler && "a wait was awaited in a sequence that was never started; use owner.start()");
  if (!promise.scheduler) return true;
  return promise.scheduler->suspendSequence(promise.task, self, wait);
}

}  // namespace platform
