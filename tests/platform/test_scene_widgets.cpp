// What widgets ask the renderer to draw (fills, 9-slice, text) and the scroll
// bar's handle, checked on the recording renderer.
#include <gtest/gtest.h>

#include "platform/image_element.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "scene_fixture.h"

namespace platform {
namespace {

using testing::SceneTest;

class Widgets : public SceneTest {
 protected:
  // Gives the tests an image centred on the origin with a 40 by 20 picture, so expected rects
  // start at minus half the size.
  Image& image(Vec2 size) {
    auto pic = std::make_shared<Picture>("p", 40, 20);
    auto& img = screen().add<Image>("img", pic);
    img.setSize(size);
    return img;
  }
};

TEST_F(Widgets, LinearFillsCropTheRectFromTheirOrigin) {
  Image& img = image({200, 100});
  struct Row {
    Image::Fill fill;
    bool fromEnd;
    Rect expected;
  };
  // A quarter of 200 by 100 is 50 wide or 25 high. The rect spans -100 to 100 and -50 to 50 with y
  // pointing up, so fills from the end start at x = 50 or y = 25.
  for (const Row& row : {Row{Image::Fill::Horizontal, false, {-100, -50, 50, 100}},
                         Row{Image::Fill::Horizontal, true, {50, -50, 50, 100}},
                         Row{Image::Fill::Vertical, false, {-100, -50, 200, 25}},
                         Row{Image::Fill::Vertical, true, {-100, 25, 200, 25}}}) {
    img.setFill(row.fill, row.fromEnd);
    img.setFillAmount(0.25f);
    frame();
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].local, row.expected) << static_cast<int>(row.fill) << row.fromEnd;
  }
  img.setFillAmount(0);
  frame();
  EXPECT_TRUE(renderer.calls.empty());
  // A wedge cannot be expressed as a cropped rect, so this fill goes out as a mesh call.
  img.setFill(Image::Fill::Radial);
  img.setFillAmount(0.5f);
  frame();
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].what, "mesh");
}

TEST_F(Widgets, NineSliceKeepsCornersAtTheirPixelSize) {
  Image& img = image({300, 120});
  img.setBorders({8, 8, 6, 6});
  frame();
  ASSERT_EQ(renderer.calls.size(), 9u);
  // Pieces come row by row from the top. The rect ends at y = 60, so a 6 high corner starts at 54;
  // the middle keeps 300 - 16 = 284 by 120 - 12 = 108.
  EXPECT_EQ(renderer.calls[0].local, (Rect{-150, 54, 8, 6})) << "top-left corner";
  EXPECT_EQ(renderer.calls[4].local, (Rect{-142, -54, 284, 108})) << "stretched middle";
  EXPECT_EQ(renderer.calls[8].local, (Rect{142, -60, 8, 6})) << "bottom-right corner";
  img.setSize({8, 6});  // smaller than the borders: they shrink together
  frame();
  // Borders of 8 + 8 have to fit into a width of 8, so each is halved to 4 and the middle is left
  // with no width.
  for (const auto& call : renderer.calls) EXPECT_LE(call.local.w, 4.0f + 1e-4f);
}

TEST_F(Widgets, PreserveAspectFitsThePictureInside) {
  Image& img = image({200, 200});  // a 2:1 picture
  img.setPreserveAspect(true);
  frame();
  ASSERT_EQ(renderer.calls.size(), 1u);
  // At full width 200 the 2:1 picture is 100 high, centred from -50 to 50.
  EXPECT_EQ(renderer.calls[0].local, (Rect{-100, -50, 200, 100}));
}

TEST_F(Widgets, TextDrawsItsStringAndCanSizeItself) {
  auto& t = screen().add<Text>("title", "Alert", 40);
  t.sizeToText();
  EXPECT_GT(t.size().x, 40);
  frame();
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].what, "text:Alert");
  t.setText("");
  frame();
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(Widgets, ScrollBarHandleKeepsItsGripWhileDragged) {
  auto& bar = screen().add<ScrollBar>("sb");
  bar.setSize({400, 20});
  bar.setHandleSize(0.25f);  // 100 long, 300 of travel
  float reported = -1;
  bar.setOnValueChanged([&](float v) { reported = v; });
  // Grab the handle 10 units right of its centre (-150 + 10) and drag 150.
  scene.input().injectDrag({-140, 0}, {10, 0});
  // The grab offset of 10 is kept, so the handle's centre ends at 0 and the value is (0 + 150) /
  // 300 = 0.5; centring it on the pointer would give about 0.53.
  EXPECT_NEAR(bar.value(), 0.5f, 1e-4);
  EXPECT_NEAR(reported, 0.5f, 1e-4);
  scene.input().injectTap({200, 0});  // off the handle: it jumps there
  EXPECT_NEAR(bar.value(), 1.0f, 1e-4);
  bar.setValueSilently(0.2f);
  // The callback would have stored 0.2 here; the old 1.0 shows that it was not called.
  EXPECT_NEAR(reported, 1.0f, 1e-4);
}

}  // namespace
}  // namespace platform
