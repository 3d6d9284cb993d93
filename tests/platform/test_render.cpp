// The offscreen backend: real pixels in a PNG of the canvas size, pictures,
// rotation, clipping, text, and no drawing while nothing changes.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/scroll.h"
#include "platform/sdl_renderer.h"
#include "platform/text.h"
#include "offscreen_options.h"
#include "test_picture_samples.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

class Offscreen : public ::testing::Test {
 protected:
  // The frame as a picture, read back from the PNG written.
  PicturePtr shot() {
    const auto file = folder / "shot.png";
    EXPECT_TRUE(platform.screenshot(file));
    return loadPicture(file);
  }
  Element& screen() { return platform.scene().screenLayer(); }

  testing::TempFolder folder;
  Platform platform{testing::offscreenOptions(folder.path())};
};

bool near(Rgba8 p, Rgba8 q, int tolerance = 8) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
         std::abs(p.b - q.b) <= tolerance;
}

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST_F(Offscreen, ScreenshotIsAPngOfTheCanvasWithTheDrawnPixels) {
  ASSERT_TRUE(platform.renderer().drawsPixels());
  auto& red = screen().add<Image>("red", nullptr, Color{1, 0, 0, 1});
  red.setSize({200, 100});
  red.setPosition({-300, 100});  // pixels x 240..440, y 210..310
  auto picture = std::make_shared<Picture>("blue", 8, 8);
  picture->fill({0, 0, 255, 255});
  auto& blue = screen().add<Image>("blue", picture);
  blue.setSize({200, 40});
  blue.setPosition({300, 0});
  blue.setRotation(90);  // 40 wide, 200 tall around pixel (940, 360)
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width(), 1280);
  EXPECT_EQ(frame->height(), 720);
  EXPECT_TRUE(near(frame->pixel(340, 260), kRed));
  EXPECT_TRUE(near(frame->pixel(10, 10), kBlack));
  EXPECT_TRUE(near(frame->pixel(940, 360 - 80), kBlue)) << "rotated: now tall";
  EXPECT_TRUE(near(frame->pixel(940 + 60, 360), kBlack)) << "and narrow";
}

TEST_F(Offscreen, ScrollViewClipsItsContent) {
  auto& view = screen().add<ScrollView>("view");
  view.setSize({200, 200});
  view.content().setSize({600, 200});
  auto& wide = view.content().add<Image>("wide", nullptr, Color{1, 0, 0, 1});
  wide.setSize({600, 200});
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(frame->pixel(640, 360), kRed));
  EXPECT_TRUE(near(frame->pixel(640 + 150, 360), kBlack)) << "outside the view";
}

TEST_F(Offscreen, TextAndRoundedFillsDraw) {
  if (!platform.fonts().available()) GTEST_SKIP() << "no font in " << THOLA_ASSETS_DIR;
  auto& label = screen().add<Text>("label", "Thola", 64, Color{1, 1, 1, 1});
  label.setSize({400, 100});
  const Vec2 size = label.measuredSize();
  EXPECT_GT(size.x, 100);
  EXPECT_LT(size.x, 400);
  auto& pill = screen().add<Image>("pill", nullptr, Color{0, 0, 1, 1});
  pill.setSize({200, 80});
  pill.setCornerRadius(40);
  pill.setPosition({0, -200});
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  int lit = 0;
  for (int y = 310; y < 410; ++y) {
    for (int x = 440; x < 840; ++x) lit += frame->pixel(x, y).r > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 500) << "the word left white pixels";
  EXPECT_TRUE(near(frame->pixel(640, 560), kBlue));
  EXPECT_TRUE(near(frame->pixel(542, 522), kBlack)) << "the corner is round";
}

TEST_F(Offscreen, APictureWithACornerRadiusHasRoundCorners) {
  auto art = std::make_shared<Picture>("icon", 64, 64);
  art->fill({0, 0, 255, 255});
  auto& icon = screen().add<Image>("icon", art);
  icon.setSize({128, 128});  // pixels 576..704 both ways, drawn at twice its size
  icon.setCornerRadius(28);
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(frame->pixel(640, 360), kBlue));
  EXPECT_TRUE(near(frame->pixel(640, 297), kBlue) && near(frame->pixel(577, 360), kBlue)) << "the edges stay";
  for (const auto& [x, y] : {std::pair{578, 298}, {701, 298}, {578, 421}, {701, 421}})
    EXPECT_TRUE(near(frame->pixel(x, y), kBlack)) << "corner " << x << "," << y;
  EXPECT_EQ(art->pixel(0, 0), (Rgba8{0, 0, 255, 255})) << "the picture itself is left as it was";
}

// Titles are centred by their glyphs, not by the line box (which keeps room
// below the baseline): words with and without descenders land centred.
TEST_F(Offscreen, TextCentredOnItsInkHasItsGlyphsMidBox) {
  if (!platform.fonts().available()) GTEST_SKIP() << "no font in " << THOLA_ASSETS_DIR;
  for (const char* word : {"MENU", "Settings", "How to Play", "query"}) {
    SCOPED_TRACE(word);
    auto& label = screen().add<Text>("label", word, 48, Color{1, 1, 1, 1});
    label.setSize({600, 120});  // centred on pixel row 360
    label.setCentreOnInk(true);
    platform.step();
    auto frame = shot();
    ASSERT_TRUE(frame);
    int top = -1, bottom = -1;
    for (int y = 290; y < 430; ++y) {
      for (int x = 340; x < 940; ++x) {
        if (frame->pixel(x, y).r > 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    ASSERT_GE(top, 0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, 360.0, 1.0) << "ink rows " << top << ".." << bottom;
    label.destroy();
    platform.step();
  }
}

TEST_F(Offscreen, NothingIsDrawnWhileNothingChanges) {
  screen().add<Image>("still", nullptr, Color{1, 0, 0, 1});
  platform.step();
  const uint64_t drawn = platform.frameStats().framesDrawn;
  for (int i = 0; i < 30; ++i) platform.step();
  EXPECT_EQ(platform.frameStats().framesDrawn, drawn);
  EXPECT_DOUBLE_EQ(platform.frameStats().drawMs, 0);
  screen().find("still")->setPosition({1, 0});
  platform.step();
  EXPECT_EQ(platform.frameStats().framesDrawn, drawn + 1);
}

TEST(Headless, DrawsNothingAndHasNoScreenshot) {
  testing::TempFolder folder;
  PlatformOptions o;
  o.dataDir = folder.path();
  o.quietLog = true;
  o.sound = false;
  Platform platform(o);
  EXPECT_FALSE(platform.renderer().drawsPixels());
  platform.scene().screenLayer().add<Image>("x", nullptr, Color{1, 0, 0, 1});
  platform.advance(0.5);
  EXPECT_EQ(platform.frameStats().frames, 30u);
  EXPECT_EQ(platform.frameStats().framesDrawn, 0u);
  EXPECT_FALSE(platform.screenshot(folder / "none.png"));
}

TEST(Lifecycle, PauseResumeAndQuitReachListenersOnce) {
  testing::TempFolder folder;
  PlatformOptions o;
  o.dataDir = folder.path();
  o.quietLog = true;
  Platform platform(o);
  std::vector<std::string> got;
  platform.addPauseListener([&] { got.push_back("pause"); });
  platform.addResumeListener([&] { got.push_back("resume"); });
  const int quitId = platform.addQuitListener([&] { got.push_back("quit"); });
  platform.addQuitListener([&] { got.push_back("quit2"); });
  platform.pause();
  platform.pause();
  platform.resume();
  platform.removeListener(quitId);
  platform.quit();
  platform.quit();
  EXPECT_EQ(got, (std::vector<std::string>{"pause", "resume", "quit2"}));
  EXPECT_TRUE(platform.quitRequested());
}

TEST_F(Offscreen, OpaqueRawArtCoversWhatIsUnderItAndBlendsWhenFaded) {
  // A raw picture without alpha (read from its file into its texture): green
  // on the left, orange on the right, over a red fill.
  Picture source("art", 64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) source.setPixel(x, y, x < 32 ? Rgba8{10, 200, 30, 255} : Rgba8{250, 120, 5, 255});
  }
  ASSERT_TRUE(writeFileAtomic(folder / "art.tpx", testing::rawBytes(source, 3)));
  auto& under = screen().add<Image>("under", nullptr, Color{1, 0, 0, 1});
  under.setSize({400, 200});
  auto& art = screen().add<Image>("art", loadPicture(folder / "art.tpx"));
  art.setSize({64, 32});  // pixels x 608..672, y 344..376
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(620, 360), (Rgba8{10, 200, 30, 255}));
  EXPECT_EQ(frame->pixel(660, 360), (Rgba8{250, 120, 5, 255}));
  EXPECT_EQ(frame->pixel(700, 360), kRed);
  // Faded to half, it lets the red through.
  art.setColor({1, 1, 1, 0.5f});
  platform.step();
  frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(frame->pixel(620, 360), Rgba8{133, 100, 15, 255}, 3));

  // A copy of the file cut after its header was read: it shows as the
  // placeholder, whose see-through squares let the red through.
  ASSERT_TRUE(writeFileAtomic(folder / "cut.tpx", testing::rawBytes(source, 3)));
  auto& damaged = screen().add<Image>("damaged", loadPicture(folder / "cut.tpx"));
  damaged.setSize({64, 32});
  damaged.setPosition({0, -100});  // pixels x 608..672, y 444..476
  std::filesystem::resize_file(folder / "cut.tpx", 40);
  platform.step();
  frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(612, 448), (Rgba8{255, 0, 255, 255})) << "a magenta square";
  EXPECT_EQ(frame->pixel(620, 448), kRed) << "a see-through square";
}

TEST_F(Offscreen, ABackgroundFirstSeenInAWholeFrameIsReadStraightIntoIt) {
  // A raw opaque picture the size of the canvas, every pixel different.
  Picture source("bg", 1280, 720);
  const auto px = source.editPixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    const size_t p = i / 4;
    px[i] = static_cast<uint8_t>(p % 1280);
    px[i + 1] = static_cast<uint8_t>(p / 1280);
    px[i + 2] = static_cast<uint8_t>(p % 7 * 30);
    px[i + 3] = 255;
  }
  ASSERT_TRUE(writeFileAtomic(folder / "bg.tpx", testing::rawBytes(source, 3)));
  auto& bg = screen().add<Image>("bg", loadPicture(folder / "bg.tpx"));
  bg.setSize({1280, 720});
  auto& dot = screen().add<Image>("dot", nullptr, Color{1, 0, 0, 1});
  dot.setSize({20, 20});  // pixels 630..650 x 350..370
  platform.step();
  auto& sdl = static_cast<SdlRenderer&>(platform.renderer());
  EXPECT_TRUE(sdl.memoryUse().pictures.empty()) << "its rows went into the frame, no texture";
  auto frame = shot();
  ASSERT_TRUE(frame);
  for (const auto& [x, y] : {std::pair{0, 0}, {1279, 0}, {333, 222}, {0, 719}, {1279, 719}})
    EXPECT_EQ(frame->pixel(x, y), source.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(frame->pixel(640, 360), kRed);
  // The dot moves: the frame is drawn in parts, and the part it left needs
  // the background's texture, made now.
  dot.setPosition({200, 0});
  platform.step();
  EXPECT_EQ(sdl.memoryUse().pictures.size(), 1u);
  frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(640, 360), source.pixel(640, 360));
  EXPECT_EQ(frame->pixel(840, 360), kRed);
}

// At a frame size other than the canvas's the background is stretched from
// its file's rows straight into the frame: the very pixels its texture
// stretched would give, and no texture is made for it.
TEST(OffscreenScaled, ABackgroundFirstSeenIsStretchedFromItsFileIntoTheFrame) {
  testing::TempFolder folder;
  Picture source("bg", 1280, 720);
  const auto px = source.editPixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    const size_t p = i / 4;
    px[i] = static_cast<uint8_t>(p % 1280 * 3);
    px[i + 1] = static_cast<uint8_t>(p / 1280 * 5);
    px[i + 2] = static_cast<uint8_t>(p % 7 * 30 + p / 1280);
    px[i + 3] = 255;
  }
  ASSERT_TRUE(writeFileAtomic(folder / "bg.tpx", testing::rawBytes(source, 3)));
  for (const auto& [w, h] : {std::pair{1024, 576}, {1707, 960}, {1600, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The same frame drawn from the file, and from a picture held in memory
    // (which always goes through its texture).
    std::vector<PicturePtr> frames;
    for (const bool fromFile : {true, false}) {
      auto options = testing::offscreenOptions(folder.path());
      options.offscreenWidth = w, options.offscreenHeight = h;
      Platform platform(options);
      auto picture = fromFile ? loadPicture(folder / "bg.tpx")
                              : std::make_shared<Picture>("bg", 1280, 720,
                                                          std::vector<uint8_t>(px.begin(), px.end()));
      auto& bg = platform.scene().screenLayer().add<Image>("bg", picture);
      bg.setSize({1280, 720});
      platform.step();
      auto& sdl = static_cast<SdlRenderer&>(platform.renderer());
      EXPECT_EQ(sdl.memoryUse().pictures.size(), fromFile ? 0u : 1u);
      const auto file = folder / (fromFile ? "from-file.png" : "from-memory.png");
      ASSERT_TRUE(platform.screenshot(file));
      frames.push_back(loadPicture(file));
      ASSERT_TRUE(frames.back());
    }
    const auto a = frames[0]->pixels(), b = frames[1]->pixels();
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(Offscreen, AWholeFrameIsClearedUnlessABackgroundCoversAllOfIt) {
  // Frame 1: red everywhere. Frame 2, drawn whole: the red is gone and a
  // raw band as wide as the frame but not as tall is read into it first.
  auto& red = screen().add<Image>("red", nullptr, Color{1, 0, 0, 1});
  red.setSize({1280, 720});
  platform.step();
  Picture band("band", 1280, 100);
  band.fill({0, 0, 255, 255});
  ASSERT_TRUE(writeFileAtomic(folder / "band.tpx", testing::rawBytes(band, 3)));
  red.destroy();
  auto& art = screen().add<Image>("band", loadPicture(folder / "band.tpx"));
  art.setSize({1280, 100});
  art.setPosition({0, 310});  // pixels y 0..100
  platform.scene().markDirty();
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(640, 50), kBlue);
  EXPECT_EQ(frame->pixel(640, 400), kBlack) << "the rest of the frame was cleared";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(Lifecycle, RunOnTheVirtualClockStepsWholeFramesAndEndsWithQuit) {
  testing::TempFolder folder;
  PlatformOptions o;
  o.dataDir = folder.path();
  o.quietLog = true;
  Platform platform(o);
  bool quitHeard = false;
  platform.addQuitListener([&] { quitHeard = true; });
  int frames = 0;
  EXPECT_EQ(platform.run([&] { return ++frames <= 120; }), 0);
  EXPECT_NEAR(platform.scheduler().realTime(), 2.0, 1e-9);
  EXPECT_TRUE(quitHeard);
}

TEST(OffscreenTextures, AScreensLargeTexturesGoWhenTheNextOneMakesItsOwn) {
  auto picture = [](const char* name, int w, int h) {
    auto p = std::make_shared<Picture>(name, w, h);
    p->fill({10, 20, 30, 255});
    return p;
  };
  auto bytes = [](const PicturePtr& p) { return static_cast<size_t>(p->width()) * p->height() * 4; };
  // The next screen's background as large as the first, or kept at half
  // size and stretched over the screen.
  for (const Vec2 nextSize : {Vec2{1280, 720}, Vec2{640, 360}}) {
    SCOPED_TRACE(nextSize.x);
    testing::TempFolder folder;
    Platform platform{testing::offscreenOptions(folder.path())};
    auto* sdl = dynamic_cast<SdlRenderer*>(&platform.renderer());
    ASSERT_NE(sdl, nullptr);
    const auto first = picture("first", 1280, 720), icon = picture("icon", 8, 8);
    const auto next = picture("next", static_cast<int>(nextSize.x), static_cast<int>(nextSize.y));
    auto show = [&](const PicturePtr& p, Vec2 size) -> Image& {
      auto& image = platform.scene().screenLayer().add<Image>(p->name(), p);
      image.setSize(size);
      return image;
    };
    show(icon, icon->size());
    Image& shown = show(first, {1280, 720});
    platform.step();
    EXPECT_EQ(sdl->memoryUse().pictureTextureBytes, bytes(first) + bytes(icon));

    // The first background leaves the screen and the next comes: its texture
    // goes as the next one's is made; the small one stays.
    shown.destroy();
    show(next, {1280, 720});
    platform.step();
    EXPECT_EQ(sdl->memoryUse().pictureTextures, 2u);
    EXPECT_EQ(sdl->memoryUse().pictureTextureBytes, bytes(next) + bytes(icon));

    // Large pictures drawn in the same frame keep each other.
    show(first, {1280, 720});
    platform.step();
    platform.scene().markDirty();
    platform.step();
    EXPECT_EQ(sdl->memoryUse().pictureTextureBytes, bytes(first) + bytes(next) + bytes(icon));
  }
}

TEST_F(Offscreen, ArtOffScreenGivesUpItsTextureAndComesBackAlike) {
  auto* sdl = dynamic_cast<SdlRenderer*>(&platform.renderer());
  ASSERT_NE(sdl, nullptr);
  auto picture = [](const char* name, int side, uint8_t blue) {
    auto p = std::make_shared<Picture>(name, side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        p->setPixel(x, y, {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), blue, 255});
    return p;
  };
  auto show = [&](const PicturePtr& p, Vec2 at) -> Image& {
    auto& image = screen().add<Image>(p->name(), p);
    image.setSize(p->size());
    image.setPosition(at);
    return image;
  };
  auto held = [&](const std::string& name) {
    for (const auto& t : sdl->memoryUse().pictures)
      if (t.name == name) return true;
    return false;
  };
  // Frames drawn in parts, only around `kept`.
  Image* kept = nullptr;
  auto framesInParts = [&](uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
      kept->setPosition({kept->position().x + (i % 2 ? 1.0f : -1.0f), 0});
      platform.step();
    }
  };
  // 128 x 128 holds 64 KB, above the size that goes; 8 x 8 waits for the
  // slow eviction. The flip-book shows one of two pictures, a new one each frame.
  const PicturePtr pageA = picture("pageA", 128, 10), pageB = picture("pageB", 128, 200);
  kept = &show(picture("kept", 128, 90), {-300, 0});
  Image& popup = show(picture("popup", 128, 150), {300, 0});
  Image& icon = show(picture("icon", 8, 40), {0, 200});
  Image& book = show(pageA, {0, -200});
  platform.step();
  const PicturePtr first = shot();
  ASSERT_TRUE(first && held("kept") && held("popup") && held("icon") && held("pageA"));

  // Hidden in frames drawn in parts only, which leave art outside their
  // boxes undrawn on screen: nothing goes.
  popup.setActive(false);
  icon.setActive(false);
  framesInParts(SdlRenderer::kUnseenFrames + 2);
  EXPECT_TRUE(held("popup") && held("icon"));

  // A whole frame finds them undrawn; while whole frames flip the book's
  // pages, each page is missed by every other one and drawn by the next.
  for (uint64_t i = 0; i < SdlRenderer::kUnseenFrames + 2; ++i) {
    book.setPicture(i % 2 ? pageA : pageB);
    platform.scene().markDirty();
    platform.step();
  }
  EXPECT_FALSE(held("popup"));
  EXPECT_TRUE(held("kept"));
  EXPECT_TRUE(held("pageA") && held("pageB")) << "the flip-book's pages are on screen in turn";
  EXPECT_TRUE(held("icon")) << "small art waits for the slow eviction";

  // Shown again, its texture is made again with the same pixels.
  popup.setActive(true);
  book.setPicture(pageA);
  platform.step();
  EXPECT_TRUE(held("popup"));
  const PicturePtr again = shot();
  ASSERT_TRUE(again);
  // The popup's box: 128 x 128 around (300, 0) from the canvas centre.
  int differing = 0;
  for (int y = 360 - 64; y < 360 + 64; ++y)
    for (int x = 940 - 64; x < 940 + 64; ++x) differing += first->pixel(x, y) != again->pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(Offscreen, ArtShownAtHalfItsSizeIsAveragedFromItsOwnPixels) {
  // 128 x 128 drawn at 32 x 32: two halvings. Left half red, right half
  // blue; the lower half alternates opaque white and see-through columns,
  // which average to half-covered white over the black clear.
  auto picture = std::make_shared<Picture>("art", 128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      Rgba8 c = x < 64 ? kRed : kBlue;
      if (y >= 64) c = x % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 0};
      picture->setPixel(x, y, c);
    }
  }
  auto& art = screen().add<Image>("art", picture);
  art.setSize({32, 32});  // pixels x 624..656, y 344..376
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(frame->pixel(628, 348), kRed));
  EXPECT_TRUE(near(frame->pixel(652, 348), kBlue));
  EXPECT_TRUE(near(frame->pixel(640, 372), Rgba8{128, 128, 128, 255}, 12)) << "half-covered white";
}

TEST_F(Offscreen, ArtShownAtAQuarterAveragesEachFourRowsInOrder) {
  // Grey rising two a row: pixel row j of the 32 x 32 copy is the mean of
  // rows 4j .. 4j + 3, 8j + 3 (each halving rounds half up).
  auto picture = std::make_shared<Picture>("rows", 128, 128);
  for (int y = 0; y < 128; ++y) {
    const auto grey = static_cast<uint8_t>(2 * y);
    for (int x = 0; x < 128; ++x) picture->setPixel(x, y, {grey, grey, grey, 255});
  }
  auto& art = screen().add<Image>("rows", picture);
  art.setSize({32, 32});  // pixels x 624..656, y 344..376
  platform.step();
  auto frame = shot();
  ASSERT_TRUE(frame);
  for (int j : {0, 1, 2, 15, 16, 30, 31}) {
    const auto grey = static_cast<uint8_t>(8 * j + 3);
    EXPECT_TRUE(near(frame->pixel(640, 344 + j), {grey, grey, grey, 255}, 1)) << "row " << j;
  }
}

}  // namespace
}  // namespace platform
