// The smoothed stretch makes any part of a stretched picture with exactly
// the pixels of the same part of the whole: a frame drawn in parts then
// matches one drawn whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linear_stretch.h"

namespace platform {
namespace {

// Pixels that differ in every byte from their neighbours, so a part shifted
// or weighted differently shows.
std::vector<uint32_t> noise(int w, int h) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * static_cast<size_t>(h));
  uint32_t s = 2463534242u;
  for (uint32_t& v : p) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    v = s;
  }
  return p;
}

std::vector<uint32_t> stretched(LinearStretch& stretch, const std::vector<uint32_t>& src, int sw, int sh, int w, int h,
                                PixelBox part) {
  std::vector<uint32_t> out(static_cast<size_t>(part.area()), 0);
  stretch({src.data(), sw, sw, sh}, w, h, part, {out.data(), part.width()});
  return out;
}

TEST(LinearStretch, EveryPartHasThePixelsOfTheSamePartOfTheWhole) {
  struct Case {
    int sw, sh, w, h;
  };
  const Case cases[] = {
      {64, 64, 90, 130},   // a card face, grown unevenly
      {300, 200, 97, 61},  // shrunk
      {9, 9, 400, 33},     // a 9-slice edge, far wider
      {1, 16, 40, 40},     // one column
      {16, 1, 40, 40},     // one row
      {5, 5, 1, 1},        // to a single pixel
      {2, 2, 3, 700},      // a tall sliver
      {128, 128, 128, 37}, // one axis only
  };
  LinearStretch stretch;
  for (const Case& c : cases) {
    const auto src = noise(c.sw, c.sh);
    const auto whole = stretched(stretch, src, c.sw, c.sh, c.w, c.h, {0, 0, c.w, c.h});
    const PixelBox parts[] = {
        {0, 0, 1, 1}, {c.w - 1, c.h - 1, c.w, c.h}, {c.w / 3, c.h / 4, c.w, c.h / 2 + 1},
        {0, c.h / 2, c.w / 2 + 1, c.h}, {c.w / 2, 0, c.w / 2 + 1, c.h},
    };
    for (const PixelBox& part : parts) {
      const auto piece = stretched(stretch, src, c.sw, c.sh, c.w, c.h, part);
      int differ = 0;
      for (int y = part.y0; y < part.y1; ++y)
        for (int x = part.x0; x < part.x1; ++x)
          differ += piece[static_cast<size_t>((y - part.y0) * part.width() + (x - part.x0))] !=
                    whole[static_cast<size_t>(y * c.w + x)];
      EXPECT_EQ(differ, 0) << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h << ", part from (" << part.x0
                           << ", " << part.y0 << ") to (" << part.x1 << ", " << part.y1 << ")";
    }
  }
}

TEST(LinearStretch, BlendsNeighboursByThePixelCentresAndKeepsTheEdges) {
  LinearStretch stretch;
  // Black to white over two pixels, four wide: the ends keep their pixel,
  // the middle two are a quarter and three quarters of the way (rounded down
  // from 7-bit weights).
  const std::vector<uint32_t> ramp = {0x00000000u, 0xFFFFFFFFu};
  const auto wide = stretched(stretch, ramp, 2, 1, 4, 1, {0, 0, 4, 1});
  EXPECT_EQ(wide, (std::vector<uint32_t>{0x00000000u, 0x3F3F3F3Fu, 0xBFBFBFBFu, 0xFFFFFFFFu}));
  // The same size copies pixel for pixel.
  const auto src = noise(7, 5);
  EXPECT_EQ(stretched(stretch, src, 7, 5, 7, 5, {0, 0, 7, 5}), src);
  // Each byte on its own: one channel's weight never spills into the next.
  const std::vector<uint32_t> channels = {0xFF00FF00u, 0x00FF00FFu};
  const auto mixed = stretched(stretch, channels, 2, 1, 4, 1, {1, 0, 3, 1});
  EXPECT_EQ(mixed, (std::vector<uint32_t>{0xBF3FBF3Fu, 0x3FBF3FBFu}));
}

TEST(LinearStretch, APartBeyondThePictureWritesNothing) {
  LinearStretch stretch;
  const auto src = noise(4, 4);
  for (const PixelBox part : {PixelBox{-1, 0, 3, 3}, PixelBox{0, 0, 9, 3}, PixelBox{2, 2, 2, 5}}) {
    std::vector<uint32_t> out(64, 7);
    stretch({src.data(), 4, 4, 4}, 8, 8, part, {out.data(), 8});
    EXPECT_EQ(out, std::vector<uint32_t>(64, 7)) << part.x0 << "," << part.y0 << " " << part.x1 << "," << part.y1;
  }
}

}  // namespace
}  // namespace platform
