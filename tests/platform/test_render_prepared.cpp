// The software renderer keeps stretched and tinted copies of what it draws
// the same way frame after frame: the frames drawn from those copies must
// show what the first frame showed, and an edited picture, a new tint or a
// new size must show at once, never a stale copy.
#include <gtest/gtest.h>

#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

class Prepared : public ::testing::Test {
 protected:
  PicturePtr frame() {
    platform.scene().markDirty();
    platform.step();
    // A file per frame: a picture read from a file may decode it late.
    const auto file = folder / ("shot" + std::to_string(shots++) + ".png");
    EXPECT_TRUE(platform.screenshot(file));
    return loadPicture(file);
  }
  // Largest channel difference over the whole canvas.
  static int difference(const Picture& a, const Picture& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      }
    }
    return worst;
  }
  Element& screen() { return platform.scene().screenLayer(); }

  testing::TempFolder folder;
  int shots = 0;
  Platform platform{testing::offscreenOptions(folder.path())};
};

// A 16 x 16 picture, red on the left, a soft edge, blue on the right.
std::shared_ptr<Picture> halves() {
  auto p = std::make_shared<Picture>("halves", 16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t t = static_cast<uint8_t>(std::clamp((x - 6) * 64, 0, 255));
      p->setPixel(x, y, {static_cast<uint8_t>(255 - t), 0, t, static_cast<uint8_t>(y < 2 ? 128 : 255)});
    }
  }
  return p;
}

TEST_F(Prepared, LaterFramesShowWhatTheFirstShowed) {
  auto& stretched = screen().add<Image>("stretched", halves(), Color{0.7f, 0.8f, 0.6f, 0.9f});
  stretched.setSize({300, 170});
  stretched.setPosition({-200, 50});
  auto& turned = screen().add<Image>("turned", halves(), Color{1, 1, 1, 1});
  turned.setSize({220, 130});
  turned.setPosition({-300, -200});
  turned.setRotation(25);  // smoothed edges, as the first frame has them
  if (platform.fonts().available()) {
    auto& label = screen().add<Text>("label", "Quick Play", 40, Color{0.8f, 0.7f, 0.2f, 1});
    label.setShadow({0, 0, 0, 0.5f});
    label.setPosition({250, -100});
  }
  const auto first = frame();
  ASSERT_TRUE(first);
  for (int i = 0; i < 3; ++i) {
    const auto later = frame();
    ASSERT_TRUE(later);
    EXPECT_EQ(difference(*first, *later), 0) << "frame " << i + 2;
  }
}

TEST_F(Prepared, EditsTintsAndSizesShowAtOnce) {
  auto picture = halves();
  auto& stretched = screen().add<Image>("stretched", picture, Color{1, 1, 1, 1});
  stretched.setSize({300, 170});  // pixels 490..790 x 275..445
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_GT(frame()->pixel(520, 360).r, 200) << "red on the left";

  picture->fill({0, 255, 0, 255});
  auto edited = frame();
  EXPECT_GT(edited->pixel(520, 360).g, 200) << "the edited picture, not the old copy";
  EXPECT_LT(edited->pixel(520, 360).r, 50);

  for (int i = 0; i < 3; ++i) frame();
  stretched.setColor({1, 0, 1, 1});  // green through a magenta tint is black
  EXPECT_LT(frame()->pixel(520, 360).g, 20) << "the new tint";

  stretched.setSize({100, 170});  // pixels 590..690
  const auto narrow = frame();
  EXPECT_LT(narrow->pixel(560, 360).r + narrow->pixel(560, 360).g + narrow->pixel(560, 360).b, 10)
      << "nothing left where the wider copy was";
}

}  // namespace
}  // namespace platform
