// Small text inside a slightly turned element (a card's lean) must read as
// the upright text turned: the same glyphs at the same size. At some leans
// the turned frame's scale comes out a hair under 1, and a copy cut to whole
// pixels lost a row and a column of its 16 x 17: the digits smeared.
#include <gtest/gtest.h>

#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "offscreen_options.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// The brightness summed over the box of 33 x 33 pixels around a point.
float inkAround(const Picture& p, int cx, int cy) {
  float ink = 0;
  for (int y = cy - 16; y <= cy + 16; ++y) {
    for (int x = cx - 16; x <= cx + 16; ++x) {
      const Rgba8 c = p.pixel(x, y);
      ink += (c.r + c.g + c.b) / (3.0f * 255.0f);
    }
  }
  return ink;
}

TEST(TurnedText, SmallDigitsOnALeaningCardKeepTheirSize) {
  testing::TempFolder folder;
  Platform platform{testing::offscreenOptions(folder.path())};
  if (!platform.fonts().available()) GTEST_SKIP() << "no font in " << THOLA_ASSETS_DIR;
  auto& screen = platform.scene().screenLayer();
  auto& upright = screen.add<Text>("upright", "13", 14, Color{1, 1, 1, 1});
  upright.setFont("bold");
  upright.setPosition({-300, 0});  // centred on pixel (340, 360)
  auto& card = screen.add<Element>("card");
  card.setPosition({300, 0});  // centred on pixel (940, 360)
  auto& label = card.add<Text>("label", "13", 14, Color{1, 1, 1, 1});
  label.setFont("bold");
  // Leans whose frame scale rounds under 1.
  for (float lean : {-10.0f, -8.0f, 8.0f, 10.0f}) {
    SCOPED_TRACE(lean);
    card.setRotation(lean);
    // The first frames (turned by SDL from the text itself) and the later
    // ones (from a copy prepared at the drawn size) alike.
    for (int frame = 0; frame < 4; ++frame) {
      platform.scene().markDirty();
      platform.step();
      const auto file = folder.path() / ("shot" + std::to_string(frame) + ".png");
      ASSERT_TRUE(platform.screenshot(file));
      const auto shot = loadPicture(file);
      ASSERT_TRUE(shot);
      const float uprightInk = inkAround(*shot, 340, 360);
      ASSERT_GT(uprightInk, 10) << "the upright label drew";
      // Turning smooths the edges but keeps the glyphs' ink (a copy a pixel
      // narrower and lower has about 12% less).
      EXPECT_NEAR(inkAround(*shot, 940, 360) / uprightInk, 1.0f, 0.04f) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace platform
