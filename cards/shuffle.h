// The in-place shuffle used for the deck, the hand sizes and the robot roster:
// for each position i, swap it with a position drawn uniformly from i to the
// end (r = i + floor(u * (length - i)), u in [0, 1)). Every permutation is
// equally likely, and one seed gives the same order on every device.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "platform/random.h"

namespace rules {

// Takes anything a std::span can view: a std::span, std::vector, std::array or plain array.
template <class Range>
void Shuffle(Range&& range, platform::Random& random) {
  std::span items(range);
  const size_t length = items.size();
  for (size_t i = 0; i < length; ++i) {
    const size_t r = i + static_cast<size_t>(random.uniform() * static_cast<double>(length - i));
    using std::swap;
    swap(items[i], items[r]);
  }
}

}  // namespace rules
