// Panels drawn in pieces (a 9-slice, round rects, fills side by side) at
// fractional canvas scales have exactly the pixels of the same panel drawn
// whole: no one-pixel seam where the pieces meet, at any scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/sdl_renderer.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

struct Scale {
  int width, height;
};
// 1.5, 1.333, 1.25, 1.0 and 0.78 of the 1280 x 720 canvas.
constexpr Scale kScales[] = {{1920, 1080}, {1707, 960}, {1600, 900}, {1280, 720}, {1000, 562}};

class Seams : public ::testing::TestWithParam<Scale> {
 protected:
  Seams() {
    PlatformOptions o = testing::offscreenOptions(folder.path());
    o.offscreenWidth = GetParam().width;
    o.offscreenHeight = GetParam().height;
    platform = std::make_unique<Platform>(o);
  }
  Element& screen() { return platform->scene().screenLayer(); }
  // The frame with `make`'s elements on it (and only those).
  PicturePtr drawn(const std::function<void(Element&)>& make) {
    auto& group = screen().add<Element>("panel");
    make(group);
    platform->step();
    auto* sdl = dynamic_cast<SdlRenderer*>(&platform->renderer());
    PicturePtr frame = sdl ? sdl->capture() : nullptr;
    group.destroy();
    platform->step();
    return frame;
  }
  // Pixels that differ, outside the boxes `skip` names; the first one in `where`.
  static int differences(const Picture& a, const Picture& b, const std::vector<PixelBox>& skip, std::string& where) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        bool skipped = false;
        for (const PixelBox& s : skip) skipped = skipped || (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1);
        const Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
        if (skipped || (p.r == q.r && p.g == q.g && p.b == q.b)) continue;
        if (count++ == 0) where = std::to_string(x) + "," + std::to_string(y);
      }
    }
    return count;
  }
  // A local rect's corner squares of `radius` design units, in frame pixels (one more around).
  PixelBox cornerBox(Vec2 centre, Vec2 size, float radius, int corner) const {
    const Viewport v = platform->renderer().viewport();
    const float s = v.scale;
    const Vec2 topLeft = {v.offsetX + (centre.x - size.x / 2 + Viewport::kDesignWidth / 2) * s,
                          v.offsetY + (Viewport::kDesignHeight / 2 - centre.y - size.y / 2) * s};
    const float r = radius * s;
    const float x = (corner & 1) ? topLeft.x + size.x * s - r : topLeft.x;
    const float y = (corner & 2) ? topLeft.y + size.y * s - r : topLeft.y;
    return {static_cast<int>(std::floor(x)) - 1, static_cast<int>(std::floor(y)) - 1,
            static_cast<int>(std::ceil(x + r)) + 1, static_cast<int>(std::ceil(y + r)) + 1};
  }

  testing::TempFolder folder;
  std::unique_ptr<Platform> platform;
};

TEST_P(Seams, NineSliceRoundRectsAndFillsSideBySideJoinAsTheWholePanel) {
  auto art = std::make_shared<Picture>("panel", 30, 30);
  art->fill({200, 150, 50, 255});
  const Vec2 sliceAt{-250.4f, 100.2f}, sliceSize{201.3f, 77.7f};
  const Vec2 roundAt{130.7f, 110.1f}, roundSize{180.6f, 60.3f};
  constexpr float kRadius = 14.3f;
  constexpr float kPiece = 33.3f;
  constexpr int kPieces = 7;
  const Vec2 rowAt{-400.15f, -150.45f};
  // A wide see-through sheet whose inner corner edges fall on half pixels at
  // 1707 x 960 (an overlap would show darker there, a gap lighter).
  const Vec2 sheetAt{0, -280}, sheetSize{760, 80};
  const auto panel = [&](bool whole) {
    return [&, whole](Element& group) {
      auto& slice = group.add<Image>("slice", art);
      slice.setSize(sliceSize);
      slice.setPosition(sliceAt);
      if (!whole) slice.setBorders({10, 10, 10, 10});
      auto& round = group.add<Image>("round", nullptr, Color{0.2f, 0.6f, 0.9f, 1});
      round.setSize(roundSize);
      round.setPosition(roundAt);
      if (!whole) round.setCornerRadius(kRadius);
      auto& sheet = group.add<Image>("sheet", nullptr, Color{0.97f, 0.97f, 0.96f, 0.7f});
      sheet.setSize(sheetSize);
      sheet.setPosition(sheetAt);
      if (!whole) sheet.setCornerRadius(26);
      if (whole) {
        auto& row = group.add<Image>("row", nullptr, Color{0.9f, 0.9f, 0.9f, 1});
        row.setSize({kPiece * kPieces, 40.7f});
        row.setPosition({rowAt.x + kPiece * kPieces / 2, rowAt.y});
        return;
      }
      for (int i = 0; i < kPieces; ++i) {
        auto& piece = group.add<Image>("piece" + std::to_string(i), nullptr, Color{0.9f, 0.9f, 0.9f, 1});
        piece.setSize({kPiece, 40.7f});
        piece.setPosition({rowAt.x + kPiece * (static_cast<float>(i) + 0.5f), rowAt.y});
      }
    };
  };
  const PicturePtr pieces = drawn(panel(false));
  const PicturePtr whole = drawn(panel(true));
  ASSERT_TRUE(pieces && whole);
  std::vector<PixelBox> corners;
  for (int c = 0; c < 4; ++c) {
    corners.push_back(cornerBox(roundAt, roundSize, kRadius, c));
    corners.push_back(cornerBox(sheetAt, sheetSize, 26, c));
  }
  std::string where;
  EXPECT_EQ(differences(*pieces, *whole, corners, where), 0)
      << "at " << GetParam().width << "x" << GetParam().height << ", first at " << where;
}

INSTANTIATE_TEST_SUITE_P(Scales, Seams, ::testing::ValuesIn(kScales), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace
}  // namespace platform
