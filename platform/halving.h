// Straight-alpha RGBA pixels halved again and again with 2 x 2 boxes,
// averaged in premultiplied form so transparent edges do not darken (an odd
// last row or column is left out). The rows come in one at a time from the
// top and only the result is held whole: each level between keeps one row
// waiting for its pair, so a large picture kept at a quarter (a texture, say)
// needs neither itself nor its half in memory at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Halving {
 public:
  // Up to `levels` halvings of a width x height picture; they stop before a
  // side would fall below one pixel (levels() tells how many).
  Halving(int width, int height, int levels);

  int sourceWidth() const { return widths_.front(); }
  int sourceHeight() const { return sourceHeight_; }
  int levels() const { return static_cast<int>(widths_.size()) - 1; }
  int width() const { return widths_.back(); }   // of the result
  int height() const { return height_; }
  // The picture's next row (its width x 4 bytes). Rows past those the result
  // needs are taken and ignored.
  void push(const uint8_t* row);
  // The result (width() x height() x 4 bytes), once every row went in.
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  void pushAt(size_t level, const uint8_t* row);

  std::vector<int> widths_;                // of each level, the picture's first
  std::vector<int> rowsIn_;                // rows each level has been given
  std::vector<std::vector<uint8_t>> top_;  // the row waiting for its pair, per level
  std::vector<uint8_t> between_;           // one row of a level between, made for the next
  int sourceHeight_ = 0, height_ = 0;
  std::vector<uint8_t> out_;
};

// `pixels` (width x height, rows packed) halved `levels` times; width and
// height become the result's. Without a halving to make, a copy.
std::vector<uint8_t> halvedPixels(std::span<const uint8_t> pixels, int& width, int& height, int levels);

}  // namespace platform
