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

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The raw form of `picture` with 4 channels, or 3 (its alpha dropped).
std::vector<uint8_t> rawBytes(const Picture& picture, int channels) {
  std::vector<uint8_t> b(std::begin(kRawSignature), std::end(kRawSignature));
  put32(b, static_cast<uint32_t>(picture.width()));
  put32(b, static_cast<uint32_t>(picture.height()));
  b.insert(b.end(), {static_cast<uint8_t>(channels), 0, 0, 0});
  const auto px = picture.pixels();
  for (size_t at = 0; at < px.size(); at += 4) b.insert(b.end(), px.begin() + at, px.begin() + at + channels);
  return b;
}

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

}  // namespace
}  // namespace platform
