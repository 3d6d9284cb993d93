// Handles to timed work. The scheduler keeps tasks and owners in slot tables;
// a handle is {slot index, generation}. When a task ends or an owner dies the
// slot's generation moves on, so an old handle is recognised as stale and
// rejected instead of reaching whatever reuses the slot.
#pragma once

#include <cstdint>

namespace platform {

// Game time runs at real time x the scheduler's time scale; real time ignores it.
enum class TimeKind { Game, Real };

struct TaskId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no task
  constexpr bool valid() const { return generation != 0; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const TaskId&) const = default;
};

struct TweenId {
  TaskId task;
  constexpr bool valid() const { return task.valid(); }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const TweenId&) const = default;
};

struct SeqId {
  TaskId task;
  constexpr bool valid() const { return task.valid(); }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const SeqId&) const = default;
};

struct OwnerId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool valid() const { return generation != 0; }
  constexpr bool operator==(const OwnerId&) const = default;
};

}  // namespace platform
