// Adding to counters that come from stored data: saturate instead of wrapping,
// so a damaged store can never make an addition undefined.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

template <class T>
  requires(std::is_integral_v<T> && std::is_signed_v<T>)
void addSaturating(T& total, T amount) {
  if (__builtin_add_overflow(total, amount, &total))
    total = amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
