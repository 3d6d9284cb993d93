// Drawing only what changed must leave exactly the pixels of drawing it all.
// After each change of a table, the offscreen renderer draws the frame in
// parts; then it draws the same scene whole (the same textures at the same
// sizes); the two frames are compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/damage_region.h"
#include "platform/element_tweens.h"
#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/scroll.h"
#include "platform/sdl_renderer.h"
#include "platform/text.h"
#include "offscreen_options.h"
#include "test_dirty_compare.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// A checker with hard edges and a soft gradient: a shifted or stale copy shows.
std::shared_ptr<Picture> checker(const std::string& name, Rgba8 a, Rgba8 b, int w = 64, int h = 64) {
  // Neighbouring 8 by 8 squares alternate, b first: pixel (0, 0) takes b and (8, 0) takes a. Green
  // then grows with x, so two squares of the same colour in a row differ too.
  auto p = std::make_shared<Picture>(name, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba8 c = ((x / 8 + y / 8) % 2) ? a : b;
      // The sum is made in int and capped before it is narrowed, or it would wrap: in a 64 wide
      // picture, green 240 at x = 63 gives 240 + 126 = 366, stored as 255.
      c.g = static_cast<uint8_t>(std::min(255, c.g + x * 128 / w));
      c.a = static_cast<uint8_t>(y < 4 ? 128 : 255);  // a soft top edge
      p->setPixel(x, y, c);
    }
  }
  return p;
}

// The members below are initialised before the constructor's body runs, so the body can already
// use the platform and the card face. The scene lives on between the changes of one test, while
// each test gets a fixture of its own.
class DamageDrawing : public ::testing::Test {
 public:
  DamageDrawing() {
    Element& screen = platform.scene().screenLayer();
    // The table's background is drawn at its own size, as the game's are.
    auto& felt = screen.add<Image>("felt", checker("felt", {20, 90, 40, 255}, {30, 110, 50, 255}, 1280, 720));
    felt.setSize({1280, 720});
    // Positions are centres, with y growing upwards. The cards stand at x = -300, -180, -60 and
    // 60, each 90 wide, which leaves gaps of 30 where the felt shows.
    for (int i = 0; i < 4; ++i) {
      auto& card = screen.add<Image>("card" + std::to_string(i), cardFace);
      card.setSize({90, 130});
      card.setPosition({-300.0f + 120.0f * static_cast<float>(i), -150});
    }
    auto& seat = screen.add<Element>("seat");
    seat.setPosition({300, 150});
    auto& avatar = seat.add<Image>("avatar", nullptr, Color{0.9f, 0.5f, 0.1f, 1});
    avatar.setSize({80, 80});
    auto& name = seat.add<Text>("name", "Dana", 26, Color{1, 1, 1, 1});
    name.setSize({200, 40});
    name.setPosition({0, -60});
    name.setShadow({0, 0, 0, 0.8f});
    auto& coins = screen.add<Text>("coins", "12 345 678", 40, Color{1, 0.9f, 0.2f, 1});
    coins.setSize({200, 50});
    coins.setPosition({-400, 250});
    coins.setOutline({0, 0, 0, 1});
    auto& list = screen.add<ScrollView>("list");
    list.setSize({300, 120});
    list.setPosition({300, -200});
    list.content().setSize({900, 120});
    for (int i = 0; i < 6; ++i) {
      auto& item = list.content().add<Image>("item" + std::to_string(i), cardFace);
      item.setSize({120, 110});
      item.setPosition({-375.0f + 150.0f * static_cast<float>(i), 0});
    }
    // Draws the first frame here, so that the steps in the tests have a finished frame to draw
    // their changes onto.
    platform.step();
  }

  // The name must be in the tree: the result of find() is dereferenced unchecked.
  Element& at(const std::string& name) { return *platform.scene().screenLayer().find(name); }

  // Compares the frame drawn last with a whole redraw of the same scene.
  void expectSameAsWhole(const std::string& what) {
    // Captured first, because the whole redraw below goes over the same frame.
    auto parts = static_cast<SdlRenderer&>(platform.renderer()).capture();
    // Drawn whole by the same renderer: the same textures, at the same sizes.
    platform.scene().markDirty();
    // Called directly instead of through step(), which would also move running tweens on and so
    // compare two different moments.
    platform.scene().drawIfDirty(platform.renderer());
    auto whole = static_cast<SdlRenderer&>(platform.renderer()).capture();
    ASSERT_TRUE(parts && whole);
    std::string where;
    EXPECT_EQ(testing::differences(*parts, *whole, where), 0) << what << ": first at " << where;
  }
  // The sum counts a pixel once only while the boxes do not overlap, which the DamageRegion test
  // checks.
  long long drawnArea() {
    long long area = 0;
    for (const PixelBox& b : platform.scene().lastDrawnBoxes()) area += b.area();
    return area;
  }

  testing::TempFolder folder;
  // Must stay below folder: the options take its path, and members are destroyed in reverse order,
  // so the platform is gone before its folder.
  Platform platform{testing::offscreenOptions(folder.path())};
  std::shared_ptr<Picture> cardFace = checker("face", {240, 240, 230, 255}, {200, 30, 40, 255});
};

struct Change {
  const char* what;
  std::function<void(DamageDrawing&)> apply;
  int frames;    // frames compared after it (tweens run on)
  bool inParts;  // small enough to be drawn in parts
};

// The changes run one after another on a single scene, so their order counts: show needs the card
// that hide put away, reparent needs the chip from add, and the popup must open before it closes.
TEST_F(DamageDrawing, EveryKindOfChangeLeavesTheFrameOfAWholeRedraw) {
  // Drawing in parts relies on the pixels left from the frame before, so nothing below has a
  // meaning without a renderer that keeps them.
  ASSERT_TRUE(platform.renderer().keepsFrame());
  const long long canvas = 1280LL * 720;
  const Change changes[] = {
      {"move", [](DamageDrawing& t) { t.at("card0").setPosition({-290, -120}); }, 1, true},
      {"hide", [](DamageDrawing& t) { t.at("card1").setActive(false); }, 1, true},
      {"show", [](DamageDrawing& t) { t.at("card1").setActive(true); }, 1, true},
      {"rotate", [](DamageDrawing& t) { t.at("card2").setRotation(17); }, 1, true},
      {"scale", [](DamageDrawing& t) { t.at("card2").setScale(1.3f); }, 1, true},
      {"opacity", [](DamageDrawing& t) { t.at("card3").setOpacity(0.4f); }, 1, true},
      {"tint", [](DamageDrawing& t) { t.platform.scene().screenLayer().findAs<Image>("avatar")->setColor({0.2f, 0.4f, 1, 1}); }, 1, true},
      {"text shorter", [](DamageDrawing& t) { t.platform.scene().screenLayer().findAs<Text>("coins")->setText("9"); }, 1, true},
      {"text longer", [](DamageDrawing& t) { t.platform.scene().screenLayer().findAs<Text>("name")->setText("Dana the Bold of the North"); }, 1, true},
      {"parent moved", [](DamageDrawing& t) { t.at("seat").setPosition({250, 100}); }, 1, true},
      {"parent hidden", [](DamageDrawing& t) { t.at("seat").setActive(false); }, 1, true},
      {"child of a hidden parent changed", [](DamageDrawing& t) { t.at("avatar").setPosition({30, 0}); }, 1, false},
      {"parent shown", [](DamageDrawing& t) { t.at("seat").setActive(true); }, 1, true},
      {"destroy", [](DamageDrawing& t) { t.at("card3").destroy(); }, 1, true},
      {"add", [](DamageDrawing& t) {
         auto& chip = t.platform.scene().screenLayer().add<Image>("chip", nullptr, Color{0.1f, 0.1f, 0.9f, 0.8f});
         chip.setSize({60, 60});
         chip.setCornerRadius(30);
         chip.setPosition({-200, 0});
       }, 1, true},
      {"to the front", [](DamageDrawing& t) {
         // Placed over the chip at (-200, 0), so that the order of the two shows in the pixels.
         t.at("card0").setPosition({-200, -20});
         t.at("card0").bringToFront();
       }, 1, true},
      {"reparent", [](DamageDrawing& t) { t.at("chip").reparent(t.at("seat")); }, 1, true},
      {"scrolled list", [](DamageDrawing& t) { t.platform.scene().screenLayer().findAs<ScrollView>("list")->setNormalizedPosition({0.37f, 0}); }, 1, true},
      {"tween across others", [](DamageDrawing& t) { moveTo(t.at("card1"), {400, 200}, over(0.4)); }, 30, true},
      {"popup opens", [](DamageDrawing& t) {
         auto& popup = t.platform.scene().screenLayer().add<Element>("popup");
         popup.setSize({1280, 720});
         auto& backdrop = popup.add<Image>("backdrop", nullptr, Color{0, 0, 0, 0.6f});
         backdrop.setSize({1280, 720});
         backdrop.setOpacity(0);
         fadeTo(backdrop, 1, over(0.2));
         auto& panel = popup.add<Image>("panel", nullptr, Color{0.95f, 0.9f, 0.8f, 1});
         panel.setSize({500, 300});
         panel.setCornerRadius(24);
         panel.setScale(0.2f);
         scaleTo(panel, {1, 1}, over(0.3));
         panel.add<Text>("title", "Daily bonus", 36, Color{0.2f, 0.1f, 0, 1}).setSize({400, 60});
       }, 24, false},
      {"popup closes", [](DamageDrawing& t) {
         // A reference to the element, not to a local: the completion callback runs after this
         // function has returned, and destroys the element itself.
         Element& popup = t.at("popup");
         TweenSpec spec = over(0.2, Ease::Linear);
         spec.onComplete = [&popup] { popup.destroy(); };
         fadeTo(popup, 0, spec);
       }, 18, false},
  };
  for (const Change& c : changes) {
    c.apply(*this);
    // With 30 frames the comparisons fall on f = 0, 3, 10, 17, 24 and 29. The area is tested on
    // the first frame only, before a comparison redraws the scene whole.
    for (int f = 0; f < c.frames; ++f) {
      platform.step();
      if (c.inParts && f == 0) {
        EXPECT_GT(drawnArea(), 0) << c.what;
        EXPECT_LT(drawnArea(), canvas / 4) << c.what << ": drawn in parts";
      }
      // A whole redraw starts afresh: several frames in parts go by between some.
      if (f == 0 || f == c.frames - 1 || f % 7 == 3)
        expectSameAsWhole(std::string(c.what) + " (frame " + std::to_string(f + 1) + ")");
    }
    // An ASSERT inside expectSameAsWhole() leaves only that method, so the failure has to be asked
    // for here to end the test.
    if (HasFailure()) return;
  }
}

// Small changes whose boxes cut art drawn stretched: a picture far larger
// than its texture, the corners of a round panel, a text shown at another
// scale, a picture turned at another size and a textured fan (a radial
// fill). The boxes stay small (they do not grow over the art they cut) and
// the pixels inside them are those of the whole frame.
TEST_F(DamageDrawing, BoxesCuttingStretchedArtLeaveExactlyTheWholeFramesPixels) {
  Element& screen = platform.scene().screenLayer();
  // Each texel covers about 16.5 by 14.3 pixels, so a box edge often falls inside one. Sampling
  // that restarted at the box's edge would shift the gradient there.
  auto& banner = screen.add<Image>("banner", checker("banner", {250, 200, 40, 255}, {120, 20, 160, 255}, 37, 23));
  banner.setSize({610, 330});
  banner.setPosition({-150, 80});
  // Translucent, so blending it again over its own old pixels would give another colour; the box
  // has to be drawn from the bottom up.
  auto& panel = screen.add<Image>("panel", nullptr, Color{0.3f, 0.7f, 0.9f, 0.85f});
  panel.setSize({260, 200});
  panel.setCornerRadius(48);
  panel.setPosition({380, 150});
  auto& title = screen.add<Text>("title", "Jackpot 1,250,000", 34, Color{1, 0.85f, 0.3f, 1});
  title.setSize({420, 60});
  title.setScale(1.37f);
  title.setShadow({0, 0, 0, 0.7f});
  title.setPosition({0, -250});
  auto& turned = screen.add<Image>("turned", checker("turned", {240, 240, 230, 255}, {30, 60, 200, 255}, 48, 48));
  turned.setSize({150, 110});
  turned.setRotation(33);
  turned.setPosition({-480, -150});
  auto& fan = screen.add<Image>("fan", checker("fan", {250, 120, 40, 255}, {20, 160, 90, 255}, 40, 40));
  fan.setSize({170, 170});
  fan.setFill(Image::Fill::Radial);
  fan.setFillAmount(0.7f);
  fan.setPosition({480, -180});
  platform.step();
  auto& dot = screen.add<Image>("dot", nullptr, Color{0.9f, 0.1f, 0.2f, 1});
  dot.setSize({14, 14});
  platform.step();
  const long long bannerArea = 610LL * 330;
  // Centres for the dot, several of them on edges: the banner begins at -150 - 305 = -455 on the
  // left, so at the first spot the dot lies half on it and half off.
  const struct {
    const char* where;
    Vec2 at;
  } spots[] = {
      {"banner's left edge", {-455, 100}}, {"inside the banner", {-101, 37}}, {"banner's lower right", {155, -85}},
      {"panel's top left corner", {258, 243}}, {"panel's lower right corner", {503, 57}},
      {"panel's middle", {380, 150}}, {"title's first letters", {-170, -245}}, {"title's tail", {190, -262}},
      {"turned picture's corner", {-520, -110}}, {"fan's centre", {480, -180}}, {"fan's rim", {548, -150}},
  };
  for (const auto& spot : spots) {
    dot.setPosition(spot.at);
    platform.step();
    EXPECT_GT(drawnArea(), 0) << spot.where;
    // The bound is 201300 / 20 = 10065 pixels. The dot covers 14 x 14 = 196 at its old place and
    // as much at the new one, which leaves room for margins but not for the banner.
    EXPECT_LT(drawnArea(), bannerArea / 20) << spot.where << ": the boxes hold the dot's places only";
    expectSameAsWhole(spot.where);
  }
}

TEST_F(DamageDrawing, AStillFrameDrawsNothingAndAHiddenChangeNothingVisible) {
  const uint64_t drawn = platform.frameStats().framesDrawn;
  platform.step();
  EXPECT_EQ(platform.frameStats().framesDrawn, drawn);
  at("seat").setActive(false);
  platform.step();
  EXPECT_EQ(platform.frameStats().framesDrawn, drawn + 1);
  at("avatar").setPosition({10, 10});  // under a hidden parent: nothing shows
  platform.step();
  EXPECT_EQ(platform.frameStats().framesDrawn, drawn + 1);
  EXPECT_TRUE(platform.scene().lastDrawnBoxes().empty());
}

TEST_F(DamageDrawing, TheWholeScreenIsDrawnAfterMarkDirtyAndAClearColourChange) {
  at("card0").setPosition({0, 0});
  platform.step();
  EXPECT_LT(drawnArea(), 1280LL * 720 / 4);
  platform.scene().markDirty();
  platform.step();
  EXPECT_EQ(drawnArea(), 1280LL * 720);
  // The felt's top four rows are half transparent, so the clear colour can show through them; a
  // partial redraw elsewhere would leave the old one standing.
  platform.scene().setClearColor({0.2f, 0, 0, 1});
  platform.step();
  EXPECT_EQ(drawnArea(), 1280LL * 720);
  at("card1").setPosition({0, 100});
  platform.step();
  expectSameAsWhole("a move after the clear colour changed");
}

TEST(DamageRegion, MergesWhatTouchesAndKeepsAFewBoxesThatDoNotOverlap) {
  DamageRegion region;
  // A box is given by its two corners, not by a corner and a size: this one and the next meet at x
  // = 10 and become one of 20 by 10.
  region.add({0, 0, 10, 10});
  region.add({10, 0, 20, 10});  // touching: one box
  ASSERT_EQ(region.boxes().size(), 1u);
  EXPECT_EQ(region.boxes()[0], (PixelBox{0, 0, 20, 10}));
  region.add({5, 5, 8, 8});  // inside
  EXPECT_EQ(region.boxes().size(), 1u);
  region.add({});
  // Twenty boxes of 10 by 10 with gaps of 40, the last ending at x = 1060. None touches another,
  // so touching alone would not join them.
  for (int i = 0; i < 20; ++i) region.add({100 + 50 * i, 100, 110 + 50 * i, 110});
  EXPECT_LE(region.boxes().size(), DamageRegion::kMaxBoxes);
  long long covered = 0;
  for (size_t a = 0; a < region.boxes().size(); ++a) {
    for (size_t b = a + 1; b < region.boxes().size(); ++b)
      EXPECT_FALSE(region.boxes()[a].intersects(region.boxes()[b]));
    covered += region.boxes()[a].area();
  }
  EXPECT_EQ(covered, region.area());
  // Merging may take in extra pixels but must lose none: each added box has to lie whole inside a
  // single kept one.
  for (int i = 0; i < 20; ++i) {
    const PixelBox small{100 + 50 * i, 100, 110 + 50 * i, 110};
    EXPECT_TRUE(std::any_of(region.boxes().begin(), region.boxes().end(),
                            [&](const PixelBox& b) { return b.contains(small); }));
  }
}

}  // namespace
}  // namespace platform
