// Two frames compared pixel by pixel: the count of pixels that differ by
// more than `tolerance` in a channel, and where the first one is.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/picture.h"

namespace platform::testing {

inline int differences(const Picture& a, const Picture& b, std::string& where, int tolerance = 0) {
  const auto p = a.pixels(), q = b.pixels();
  if (p.size() != q.size()) return -1;
  int count = 0;
  for (size_t i = 0; i < p.size(); i += 4) {
    const bool same = std::abs(p[i] - q[i]) <= tolerance && std::abs(p[i + 1] - q[i + 1]) <= tolerance &&
                      std::abs(p[i + 2] - q[i + 2]) <= tolerance;
    if (same || count++ > 0) continue;
    const size_t at = i / 4;
    where = "(" + std::to_string(at % static_cast<size_t>(a.width())) + ", " +
            std::to_string(at / static_cast<size_t>(a.width())) + ") parts " + std::to_string(p[i]) + "," +
            std::to_string(p[i + 1]) + "," + std::to_string(p[i + 2]) + " whole " + std::to_string(q[i]) + "," +
            std::to_string(q[i + 1]) + "," + std::to_string(q[i + 2]);
  }
  return count;
}

}  // namespace platform::testing
