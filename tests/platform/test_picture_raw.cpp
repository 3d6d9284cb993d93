// The raw picture form the asset tool writes for pictures that must show at
// once: read by its header, decoded by a copy, refused whole when it does not
// hold together, and never taken from outside sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image_header.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "test_picture_samples.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testing::rawBytes;

class RawPictureTest : public ::testing::Test {
 protected:
  RawPictureTest() { log.setQuiet(true); }
  fs::path write(const std::string& name, std::span<const uint8_t> bytes) {
    const fs::path file = folder / name;
    EXPECT_TRUE(writeFileAtomic(file, bytes));
    return file;
  }
  Log log;
  testing::TempFolder folder;
};

TEST_F(RawPictureTest, LoadsLazilyWithTheSamePixels) {
  const Picture source = testing::patterned("p", 37, 23);
  for (int channels : {4, 3}) {
    const std::string name = "raw" + std::to_string(channels);
    const auto picture = loadPicture(write(name + ".tpx", rawBytes(source, channels)), &log);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->name(), name);
    EXPECT_EQ(picture->size(), source.size());
    EXPECT_EQ(picture->decodeCount(), 0) << "the header alone is read at load";
    for (int y = 0; y < source.height(); ++y) {
      for (int x = 0; x < source.width(); ++x) {
        Rgba8 expected = source.pixel(x, y);
        if (channels == 3) expected.a = 255;  // no alpha channel: opaque
        ASSERT_EQ(picture->pixel(x, y), expected) << name << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(picture->decodeCount(), 1);
  }
}

// The words a texture of SDL's ARGB8888 format holds for a pixel.
uint32_t argbWord(Rgba8 p) {
  return (uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | uint32_t{p.b};
}

// Every bit of every channel differs from pixel to pixel (patterned()'s
// channels are linear in x and y, so some bits never change at some places of
// a four-pixel group).
Picture scrambled(int width, int height) {
  Picture picture("s", width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t h = (static_cast<uint32_t>(y * width + x) + 1) * 2654435761u;
      picture.setPixel(x, y, {static_cast<uint8_t>(h >> 24), static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h >> 3)});
    }
  }
  return picture;
}

TEST_F(RawPictureTest, ReadsStraightIntoAPixelBufferWithoutACopyOfItsOwn) {
  const Picture source = scrambled(37, 23);
  for (int channels : {4, 3}) {
    SCOPED_TRACE(channels);
    const auto file = write("raw" + std::to_string(channels) + ".tpx", rawBytes(source, channels));
    const auto picture = loadPicture(file, &log);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->knownOpaque(), channels == 3);
    std::vector<uint32_t> words(37 * 23, 0x12345678u);
    ASSERT_TRUE(picture->readRawArgbInto({reinterpret_cast<uint8_t*>(words.data()), words.size() * 4}));
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) {
        Rgba8 expected = source.pixel(x, y);
        if (channels == 3) expected.a = 255;
        ASSERT_EQ(words[static_cast<size_t>(y) * 37 + x], argbWord(expected)) << x << "," << y;
      }
    }
    EXPECT_FALSE(picture->pixelsResident()) << "the pixels went to the buffer only";
    EXPECT_EQ(picture->decodeCount(), 1);
    // A buffer of another size is not written.
    std::vector<uint8_t> small(37 * 23 * 4 - 4);
    EXPECT_FALSE(picture->readRawArgbInto(small));
  }
}

TEST_F(RawPictureTest, OnlyAnUnreadRawPictureIsReadIntoABuffer) {
  std::vector<uint8_t> out(8 * 8 * 4);
  // A decoded or edited picture converts its own pixels; so does a PNG.
  auto raw = loadPicture(write("r.tpx", rawBytes(testing::patterned("r", 8, 8), 3)), &log);
  ASSERT_NE(raw, nullptr);
  raw->pixels();
  EXPECT_FALSE(raw->readRawArgbInto(out));
  raw->setPixel(0, 0, {1, 2, 3, 0});
  raw->releasePixels();
  EXPECT_FALSE(raw->readRawArgbInto(out));
  EXPECT_FALSE(raw->knownOpaque()) << "an edit may add see-through pixels";
  const auto png = loadPicture(write("p.png", encodePng(testing::patterned("p", 8, 8))), &log);
  ASSERT_NE(png, nullptr);
  EXPECT_FALSE(png->readRawArgbInto(out));
  EXPECT_FALSE(png->knownOpaque());
  // A raw file damaged after the load: refused, and its pixels are the placeholder.
  const auto good = rawBytes(testing::patterned("d", 8, 8), 3);
  const fs::path file = write("d.tpx", good);
  const auto damaged = loadPicture(file, &log);
  ASSERT_NE(damaged, nullptr);
  ASSERT_TRUE(writeFileAtomic(file, std::span<const uint8_t>(good.data(), good.size() - 3)));
  EXPECT_FALSE(damaged->readRawArgbInto(out));
  EXPECT_EQ(damaged->pixel(0, 0), (Rgba8{255, 0, 255, 255}));
}

TEST_F(RawPictureTest, RefusesFilesThatDoNotHoldTogether) {
  const auto good = rawBytes(testing::patterned("g", 16, 8), 3);
  auto with = [&](auto change) {
    auto b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"one-byte-short", with([](auto& b) { b.pop_back(); })},
      {"one-byte-long", with([](auto& b) { b.push_back(0); })},
      {"cut-in-the-header", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
      {"two-channels", with([](auto& b) { b[16] = 2; })},
      {"five-channels", with([](auto& b) { b[16] = 5; })},
      {"reserved-byte-set", with([](auto& b) { b[19] = 1; })},
      {"zero-width", with([](auto& b) { b[8] = 0; })},
      // 16 x 2^24 + 8: a side no picture may have, claimed by a small file.
      {"absurd-height", with([](auto& b) { b[15] = 1; })},
      {"signature-damaged", with([](auto& b) { b[2] = 'Q'; })},
  };
  for (const auto& c : cases) {
    log.clearRecent();
    EXPECT_EQ(loadPicture(write(std::string(c.name) + ".tpx", c.bytes), &log), nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.name)) << c.name;
  }
  // A side past the game's own limit, with every byte present, is refused too.
  const auto tall = rawBytes(Picture("t", 1, kMaxPictureSide + 1), 3);
  EXPECT_EQ(loadPicture(write("tall.tpx", tall), &log), nullptr);
  EXPECT_TRUE(log.contains("too large"));
}

TEST_F(RawPictureTest, DamageAfterTheLoadGivesThePlaceholder) {
  const auto good = rawBytes(testing::patterned("d", 20, 20), 4);
  const fs::path file = write("damaged.tpx", good);
  const auto picture = loadPicture(file, &log);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(writeFileAtomic(file, std::span<const uint8_t>(good.data(), good.size() - 7)));
  log.clearRecent();
  EXPECT_EQ(picture->pixel(0, 0), (Rgba8{255, 0, 255, 255}));
  EXPECT_EQ(picture->pixels().size(), 20u * 20u * 4u);
  EXPECT_TRUE(log.contains("damaged.tpx"));
}

TEST_F(RawPictureTest, OutsideBytesAreNeverReadAsRaw) {
  // Downloads and the player's pictures are PNG or JPEG only.
  const auto raw = rawBytes(testing::patterned("o", 8, 8), 4);
  EXPECT_EQ(decodeImage(raw, "outside", &log), nullptr);
  EXPECT_EQ(decodeImageFitting(raw, "outside", 4, &log), nullptr);
}

TEST(ShippedPictures, TheSplashAndTableBackgroundsAreRawAndOpaque) {
  const fs::path ui = fs::path(THOLA_ASSETS_DIR) / "ui";
  // The first frame of the game and of a match each show one.
  for (const char* name : {"splash_bg", "table_bg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(ui / (std::string(name) + ".png")));
    const fs::path raw = ui / (std::string(name) + ".tpx");
    const auto picture = loadPicture(raw);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), (Vec2{1280, 720}));
    const auto bytes = readFile(raw);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), kRawHeaderBytes + 1280u * 720u * 3u) << "opaque: no alpha channel";
  }
  // An opaque picture drawn by the tool ships as an RGB PNG.
  const auto lobby = readFile(ui / "lobby_bg.png");
  ASSERT_TRUE(lobby && lobby->size() > 26);
  EXPECT_EQ(static_cast<uint8_t>((*lobby)[25]), 2) << "PNG colour type 2: RGB";
}

TEST(ShippedPictures, NineSlicesKeepBothEndsAndOnlyColumnsAlikeBetween) {
  // The game stretches the middle between their ends: only columns alike
  // (within the drawing's own rounding) show the same at every width. Each
  // is drawn as its own mirror image, so its ends mirror each other (within
  // that rounding too).
  const struct {
    const char* name;
    int end;  // the ends' width, as the game slices it
    int tolerance;
  } cases[] = {{"popup_title", 28, 0}, {"popup_frame", 44, 1}, {"btn_blue", 46, 1},
               {"btn_gold", 46, 1},    {"btn_green", 46, 1},   {"btn_grey", 46, 1}, {"btn_red", 46, 1}};
  auto near = [](Rgba8 p, Rgba8 q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance &&
           std::abs(p.a - q.a) <= tolerance;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto art = loadPicture(fs::path(THOLA_ASSETS_DIR) / "ui" / (std::string(c.name) + ".png"));
    ASSERT_NE(art, nullptr);
    const int w = art->width(), mid = w / 2;
    ASSERT_GT(w, 2 * c.end);
    for (int y = 0; y < art->height(); ++y) {
      for (int x = 0; x < c.end; ++x)
        ASSERT_TRUE(near(art->pixel(x, y), art->pixel(w - 1 - x, y), c.tolerance)) << x << ", " << y;
      for (int x = c.end; x < w - c.end; ++x)
        ASSERT_TRUE(near(art->pixel(x, y), art->pixel(mid, y), c.tolerance)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace platform
