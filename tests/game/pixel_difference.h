// How far two frames differ in the square of `half` pixels around the canvas
// centre: the mean difference per channel and the share of pixels off by
// more than `farLevels` in some channel.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/picture.h"

struct PixelDifference {
  double mean = 0;
  double farShare = 0;
};

inline PixelDifference DifferenceAroundCentre(const platform::Picture& a, const platform::Picture& b, int half,
                                              int farLevels) {
  long far = 0, n = 0;
  double sum = 0;
  for (int y = 360 - half; y < 360 + half; ++y) {
    for (int x = 640 - half; x < 640 + half; ++x, ++n) {
      const auto p = a.pixel(x, y), q = b.pixel(x, y);
      const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
      sum += (dr + dg + db) / 3.0;
      if (std::max({dr, dg, db}) > farLevels) ++far;
    }
  }
  return {sum / static_cast<double>(n), static_cast<double>(far) / static_cast<double>(n)};
}
