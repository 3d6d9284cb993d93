// The parts of the target a frame has to draw again: a few pixel boxes.
// A box that meets or touches another merges with it; past kMaxBoxes the two
// whose union wastes the least merge, so a frame draws at most a handful of
// boxes, none overlapping.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/renderer.h"

namespace platform {

class DamageRegion {
 public:
  static constexpr size_t kMaxBoxes = 6;

  void add(PixelBox box);
  void clear() { boxes_.clear(); }
  bool empty() const { return boxes_.empty(); }
  const std::vector<PixelBox>& boxes() const { return boxes_; }
  // The pixels covered (the boxes do not overlap).
  long long area() const;

 private:
  std::vector<PixelBox> boxes_;
};

}  // namespace platform
