/*
 * Exercises the picture's way out to PNG bytes or a file and back in through decodeImage,
 * loadPicture and loadPictureFolder. Good input must keep its size and pixels, while bad input
 * must give null, or be left out of a folder's list, and name itself in the log. The fixture
 * supplies a quiet log to search and a temporary folder to write in. The last test covers the id
 * and the generation counter, which must move on edits and stay put on reads.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/log.h"
#include "test_picture_samples.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testing::makeJpeg;
using testing::patterned;

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() { log.setQuiet(true); }
  Log log;
  testing::TempFolder folder;
};

TEST_F(PictureTest, PngRoundTripKeepsEveryPixelAndStraightAlpha) {
  // Width and height differ so that swapping them anywhere on the way would show.
  const Picture original = patterned("card", 37, 19);
  const auto png = encodePng(original);
  ASSERT_FALSE(png.empty());
  const auto decoded = decodeImage(png, "again", &log);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->name(), "again");
  EXPECT_EQ(decoded->width(), 37);
  EXPECT_EQ(decoded->height(), 19);
  // The four-iterator form of equal also compares the lengths, so a short or long pixel buffer
  // fails instead of being read past its end.
  EXPECT_TRUE(std::equal(original.pixels().begin(), original.pixels().end(), decoded->pixels().begin(),
                         decoded->pixels().end()));
  EXPECT_EQ(decoded->pivot(), Vec2(0.5f, 0.5f));
}

TEST_F(PictureTest, JpegDecodesToOpaquePixels) {
  const auto jpeg = makeJpeg(16, 8, 200, 40, 90);
  const auto picture = decodeImage(jpeg, "photo", &log);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 16);
  EXPECT_EQ(picture->height(), 8);
  // Two opposite corners and the middle stand for the flat colour. JPEG is lossy, hence the
  // tolerance of 4, but alpha is not stored in the file and must come out as exactly 255.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 7}, std::pair{8, 4}}) {
    const Rgba8 p = picture->pixel(x, y);
    EXPECT_NEAR(p.r, 200, 4);
    EXPECT_NEAR(p.g, 40, 4);
    EXPECT_NEAR(p.b, 90, 4);
    EXPECT_EQ(p.a, 255);
  }
}

TEST_F(PictureTest, BadBytesGiveNullAndALogLine) {
  auto png = encodePng(patterned("p", 8, 8));
  auto jpeg = makeJpeg(8, 8, 1, 2, 3);
  auto bigJpeg = makeJpeg(256, 256, 10, 200, 30);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The cuts fall at different depths. Twelve bytes of PNG hold the 8-byte signature and a chunk
  // length but no chunk type, while four bytes of JPEG end right after the second marker.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"png header only", std::vector<uint8_t>(png.begin(), png.begin() + 12)},
      {"png cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 4)},
      {"jpeg cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
      // Past the headers: libjpeg alone would pad the rest with grey.
      {"jpeg scan cut", std::vector<uint8_t>(bigJpeg.begin(), bigJpeg.begin() + bigJpeg.size() * 9 / 10)},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that a line logged for an earlier one cannot satisfy the check
    // below.
    log.clearRecent();
    EXPECT_EQ(decodeImage(c.bytes, c.name, &log), nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.name)) << c.name;
  }
}

TEST_F(PictureTest, WritePngThenLoadByStem) {
  const Picture original = patterned("ignored", 5, 3);
  const fs::path file = folder / "profilepic.png";
  ASSERT_TRUE(writePng(original, file, &log));
  // The write goes through a temporary file beside the target, which must be gone once it has
  // succeeded.
  EXPECT_FALSE(fs::exists(atomicTempPath(file)));
  const auto loaded = loadPicture(file, &log);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->name(), "profilepic");
  // In a 5 x 3 picture (4, 2) is the last pixel, so a wrong row length or a lost row shows here.
  EXPECT_EQ(loaded->pixel(4, 2), original.pixel(4, 2));
  EXPECT_EQ(loadPicture(folder / "missing.png", &log), nullptr);
}

TEST_F(PictureTest, FolderLoadsPicturesSortedByNameAndSkipsOthers) {
  // Written out of name order, so the sorted result does not simply repeat the order of creation.
  ASSERT_TRUE(writePng(patterned("x", 2, 2), folder / "S-9.png"));
  ASSERT_TRUE(writePng(patterned("x", 2, 2), folder / "K-14.png"));
  const auto jpeg = makeJpeg(4, 4, 9, 9, 9);
  ASSERT_TRUE(writeFileAtomic(folder / "F-2.JPG", jpeg));
  ASSERT_TRUE(writeFileAtomic(folder / "notes.txt", std::string_view("not a picture")));
  // The extension makes this a candidate, unlike notes.txt, so it must be tried, logged and left
  // out without stopping the rest of the folder.
  ASSERT_TRUE(writeFileAtomic(folder / "L-3.png", std::string_view("broken")));

  const auto pictures = loadPictureFolder(folder.path(), &log);
  std::vector<std::string> names;
  for (const auto& p : pictures) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"F-2", "K-14", "S-9"}));
  EXPECT_TRUE(log.contains("L-3"));
  EXPECT_TRUE(loadPictureFolder(folder / "none", &log).empty());
}

TEST(PictureIdentity, IdsAreUniqueAndEditsMoveTheGeneration) {
  Picture a("a", 2, 2);
  Picture b("b", 2, 2);
  EXPECT_NE(a.id(), b.id());
  const uint64_t before = a.generation();
  a.setPixel(1, 1, {1, 2, 3, 4});
  EXPECT_GT(a.generation(), before);
  const uint64_t afterSet = a.generation();
  (void)a.pixels();  // reading is not a change
  EXPECT_EQ(a.generation(), afterSet);
  // Byte 0 is the red channel of pixel (0, 0), so a write through the raw view must be visible to
  // pixel() and must move the generation too.
  a.editPixels()[0] = 9;
  EXPECT_GT(a.generation(), afterSet);
  EXPECT_EQ(a.pixel(0, 0).r, 9);
}

}  // namespace
}  // namespace platform
