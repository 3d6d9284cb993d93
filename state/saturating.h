// Adding to counters that come from stored data: saturate instead of wrapping,
// so a damaged store can never make an addition undefined.
#pragma once

#include <cstdint>
#include <limits>

inline void addSaturating(int64_t& total, int64_t amount) {
  if (__builtin_add_overflow(total, amount, &total))
    total = amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
