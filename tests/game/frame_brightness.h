// How bright a frame written by the script's `screenshot` is around a point
// (offscreen: one pixel a design unit, y up from the centre).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/math.h"
#include "platform/picture.h"

// Mean brightness (0..1) of a square of the frame around a point of the canvas.
inline double BrightnessAround(const std::filesystem::path& frame, platform::Vec2 world, int half) {
  auto picture = platform::loadPicture(frame);
  EXPECT_NE(picture, nullptr) << frame;
  if (!picture) return 0;
  const int cx = static_cast<int>(world.x + 640), cy = static_cast<int>(360 - world.y);
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y < cy + half; ++y) {
    for (int x = cx - half; x < cx + half; ++x) {
      if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height()) continue;
      const auto p = picture->pixel(x, y);
      sum += (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) / 255.0;
      ++n;
    }
  }
  return n ? sum / n : 0;
}
