// A scheduler driven in fixed 1/60 s frames, and one owner that tests may
// destroy early. The scheduler is declared first so it outlives the owner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/scheduler.h"
#include "platform/task_owner.h"

namespace platform::testing {

class VirtualClock : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) scheduler.advance(kFrame);
  }
  void runSeconds(double seconds) { runFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  Scheduler scheduler;
  std::unique_ptr<TaskOwner> owner = std::make_unique<TaskOwner>(scheduler);
};

// Counts live copies, to see that a coroutine frame's locals were destroyed.
struct LiveCounter {
  explicit LiveCounter(int& live) : live_(&live) { ++*live_; }
  LiveCounter(const LiveCounter& other) : live_(other.live_) { ++*live_; }
  LiveCounter& operator=(const LiveCounter&) = delete;
  ~LiveCounter() { --*live_; }
  int* live_;
};

}  // namespace platform::testing
