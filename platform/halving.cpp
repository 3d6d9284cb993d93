#include "platform/halving.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// One row of a halving: `width` pixels, each the 2 x 2 box of the two rows above it.
void halveRow(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    float sum[4] = {0, 0, 0, 0};
    for (const uint8_t* row : {top, bottom}) {
      for (int dx = 0; dx < 2; ++dx) {
        const uint8_t* px = row + static_cast<size_t>(2 * x + dx) * 4;
        const float a = px[3] / 255.0f;
        sum[0] += px[0] * a;
        sum[1] += px[1] * a;
        sum[2] += px[2] * a;
        sum[3] += a;
      }
    }
    uint8_t* dst = out + static_cast<size_t>(x) * 4;
    const float alpha = sum[3] / 4;
    for (int c = 0; c < 3; ++c)
      dst[c] = alpha > 0 ? static_cast<uint8_t>(std::clamp(sum[c] / sum[3], 0.0f, 255.0f) + 0.5f) : 0;
    dst[3] = static_cast<uint8_t>(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
  }
}

size_t rowBytes(int width) { return static_cast<size_t>(width) * 4; }

}  // namespace

Halving::Halving(int width, int height, int levels) : sourceHeight_(height), height_(height) {
  widths_.push_back(width);
  while (static_cast<int>(widths_.size()) <= levels && widths_.back() > 1 && height_ > 1) {
    widths_.push_back(widths_.back() / 2);
    height_ /= 2;
  }
  rowsIn_.assign(widths_.size(), 0);
  top_.resize(widths_.size() - 1);
  for (size_t l = 0; l + 1 < widths_.size(); ++l) top_[l].resize(rowBytes(widths_[l]));
  if (widths_.size() > 2) between_.resize(rowBytes(widths_[1]) * (widths_.size() - 2));
  out_.resize(rowBytes(widths_.back()) * static_cast<size_t>(std::max(height_, 0)));
}

void Halving::push(const uint8_t* row) { pushAt(0, row); }

void Halving::pushAt(size_t level, const uint8_t* row) {
  const int n = rowsIn_[level]++;
  if (level + 1 == widths_.size()) {
    // The result's own rows (a copy when there is no halving to make).
    if (n < height_) std::memcpy(&out_[rowBytes(widths_[level]) * static_cast<size_t>(n)], row, rowBytes(widths_[level]));
    return;
  }
  if (n % 2 == 0) {
    std::memcpy(top_[level].data(), row, rowBytes(widths_[level]));
    return;
  }
  const size_t next = level + 1;
  if (next + 1 == widths_.size()) {
    // Straight into the result; a pair past its last row is ignored.
    if (n / 2 < height_) halveRow(top_[level].data(), row, widths_[next], &out_[rowBytes(widths_[next]) * static_cast<size_t>(n / 2)]);
    rowsIn_[next]++;
    return;
  }
  // Each level between has its own slot: a row made there is copied on at once.
  uint8_t* made = &between_[rowBytes(widths_[1]) * (next - 1)];
  halveRow(top_[level].data(), row, widths_[next], made);
  pushAt(next, made);
}

std::vector<uint8_t> halvedPixels(std::span<const uint8_t> pixels, int& width, int& height, int levels) {
  Halving halving(width, height, levels);
  for (int y = 0; y < height; ++y) halving.push(pixels.data() + rowBytes(width) * static_cast<size_t>(y));
  width = halving.width();
  height = halving.height();
  return halving.take();
}

}  // namespace platform
