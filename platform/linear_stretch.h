// A smoothed (bilinear) stretch of a block of 32-bit pixels that can make
// any part of the stretched picture on its own: every destination pixel is
// mapped from the whole, unclipped copy, so a part cut out by a damage box
// has exactly the pixels of the same part of the whole copy.
//
// The mapping and the rounding are those of SDL's own smooth software
// stretch (source steps in 16.16 fixed point, pixel centres at one half,
// 7-bit weights, the two rows blended first, the result rounded down once),
// so pictures look as they always did. The four bytes of a pixel are
// blended alike, whatever their order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/renderer.h"

namespace platform {

struct PixelSource {
  const uint32_t* pixels = nullptr;  // the region's top-left pixel
  int pitch = 0;                     // pixels from one row to the next
  int width = 0, height = 0;         // the region
};

struct PixelTarget {
  uint32_t* pixels = nullptr;  // where the part's top-left pixel goes
  int pitch = 0;               // pixels from one row to the next
};

// Keeps its working rows between calls (no allocation once warm).
class LinearStretch {
 public:
  // Writes `part` (in the stretched picture's own pixels, within 0..width x
  // 0..height) of `source` stretched to width x height. Nothing is written
  // when the part does not lie within the picture or a size is not positive.
  void operator()(const PixelSource& source, int width, int height, PixelBox part, const PixelTarget& out);
  // The same from a source of sourceWidth x sourceHeight read a few rows at a
  // time: `row(y)` gives row y with row y + 1 (when there is one) right after
  // it, sourceWidth pixels on. Rows are asked for top to bottom. Null stops
  // the stretch (false).
  using RowAt = std::function<const uint32_t*(int y)>;
  bool operator()(const RowAt& row, int sourceWidth, int sourceHeight, int width, int height, PixelBox part,
                  const PixelTarget& out);

 private:
  template <class Rows>
  bool run(Rows&& rowAt, int sourceWidth, int sourceHeight, int pitch, int width, int height, PixelBox part,
           const PixelTarget& out);
  // One axis: for each destination pixel of the part, the first of the two
  // source pixels it blends and the weight of the second (0..128).
  static void map(int sourceSize, int size, int from, int count, std::vector<int>& index,
                  std::vector<uint16_t>& weight);

  std::vector<int> columns_, rows_;
  std::vector<uint16_t> columnWeights_, rowWeights_;
  std::vector<uint16_t> blended_;  // one row: the two source rows blended, 4 channels a pixel
};

}  // namespace platform
