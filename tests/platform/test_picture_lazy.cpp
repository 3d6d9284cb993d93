// Pictures loaded from files: header now, pixels at first access.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/halving.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "test_picture_samples.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The two colours of the checker that stands in for pixels that can't be decoded.
constexpr Rgba8 kMagenta{255, 0, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

// A file that can't be read gives an empty vector, the same as an empty file.
std::vector<uint8_t> bytesOf(const fs::path& file) {
  const auto content = readFile(file);
  return content ? std::vector<uint8_t>(content->begin(), content->end()) : std::vector<uint8_t>{};
}

// Each test gets a new fixture, so the log and the folder start empty. Pictures are loaded with a
// pointer to the log and may write to it as late as their first access; as a member it outlives
// the pictures a test holds in local variables.
class LazyPictureTest : public ::testing::Test {
 protected:
  LazyPictureTest() { log.setQuiet(true); }

  fs::path writeFile(const std::string& name, std::span<const uint8_t> bytes) {
    const fs::path file = folder / name;
    EXPECT_TRUE(writeFileAtomic(file, bytes));
    return file;
  }
  fs::path writePattern(const std::string& name, int width, int height) {
    return writeFile(name, encodePng(testing::patterned("x", width, height)));
  }
  // Counts lines, not occurrences, and looks just at the recent ones in memory, so a clearRecent
  // starts the count again.
  size_t linesAbout(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& line : log.recent()) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  Log log;
  testing::TempFolder folder;
};

TEST_F(LazyPictureTest, FolderLoadReadsSizesWithoutDecoding) {
  writePattern("S-9.png", 200, 256);
  writePattern("U_1.png", 33, 17);
  const auto jpeg = testing::makeJpeg(48, 20, 9, 9, 9, {.progressive = true, .app1Bytes = 2000});
  writeFile("photo.jpg", jpeg);

  const auto pictures = loadPictureFolder(folder.path(), &log);
  ASSERT_EQ(pictures.size(), 3u);
  const std::vector<std::tuple<std::string, int, int>> expected = {
      {"S-9", 200, 256}, {"U_1", 33, 17}, {"photo", 48, 20}};
  // Matched by position, so the load has to return the pictures in this order, with the extension
  // left off the name.
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& [name, width, height] = expected[i];
    EXPECT_EQ(pictures[i]->name(), name);
    EXPECT_EQ(pictures[i]->width(), width) << name;
    EXPECT_EQ(pictures[i]->height(), height) << name;
    EXPECT_EQ(pictures[i]->size(), Vec2(static_cast<float>(width), static_cast<float>(height))) << name;
    EXPECT_FALSE(pictures[i]->pixelsResident()) << name;
    // Checked after name and size were asked for, which shows that those calls don't decode
    // either.
    EXPECT_EQ(pictures[i]->decodeCount(), 0) << name;
  }
}

// Every way of reading pixels decodes the file once, gives what an eager
// decode gives, and leaves id and generation alone (the renderer's cache key).
TEST_F(LazyPictureTest, FirstAccessDecodesOnceKeepingIdAndGeneration) {
  const fs::path png = writePattern("card.png", 37, 19);
  const fs::path jpg = writeFile("photo.jpeg", testing::makeJpeg(16, 8, 200, 40, 90));
  using Access = std::function<void(const Picture&)>;
  const std::vector<std::pair<const char*, Access>> accesses = {
      {"pixels", [](const Picture& p) { (void)p.pixels(); }},
      {"pixel", [](const Picture& p) { (void)p.pixel(3, 2); }},
      {"encodePng", [](const Picture& p) { (void)encodePng(p); }},
  };
  for (const fs::path& file : {png, jpg}) {
    const auto eager = decodeImage(bytesOf(file), "eager", &log);
    ASSERT_NE(eager, nullptr);
    for (const auto& [what, access] : accesses) {
      // A new picture for each kind of access, so its decode count starts at zero and no earlier
      // access has done the work.
      const auto lazy = loadPicture(file, &log);
      ASSERT_NE(lazy, nullptr);
      const uint64_t id = lazy->id();
      const uint64_t generation = lazy->generation();
      access(*lazy);
      // The second call must find the pixels kept from the first; a count of 2 below would mean
      // the file was decoded again.
      access(*lazy);
      EXPECT_EQ(lazy->decodeCount(), 1) << file << " " << what;
      EXPECT_TRUE(lazy->pixelsResident()) << file << " " << what;
      EXPECT_EQ(lazy->id(), id) << file << " " << what;
      EXPECT_EQ(lazy->generation(), generation) << file << " " << what;
      // This comes last because pixels() decodes by itself: placed before the count and residency
      // checks, it would hide an access that had not decoded.
      EXPECT_TRUE(std::ranges::equal(lazy->pixels(), eager->pixels())) << file << " " << what;
    }
  }
}

TEST_F(LazyPictureTest, EditsDecodeFirstAndThenLeaveTheFile) {
  const fs::path file = writePattern("card.png", 10, 10);
  // A second picture of the same file supplies the expected corner, so that the edited one has not
  // been decoded before its edit.
  const auto original = loadPicture(file, &log);
  const Rgba8 corner = original->pixel(9, 9);

  const auto edited = loadPicture(file, &log);
  const uint64_t generation = edited->generation();
  // One pixel changes but the other 99 must come from the file, so the edit has to decode first.
  // The count of 1 shows that it did.
  edited->setPixel(0, 0, {1, 2, 3, 4});
  EXPECT_EQ(edited->decodeCount(), 1);
  EXPECT_GT(edited->generation(), generation);
  EXPECT_EQ(edited->pixel(9, 9), corner) << "the rest of the file's pixels are kept";
  // With the file gone, pixels dropped by releasePixels could not be read again, and the edit
  // would be lost for good.
  fs::remove(file);
  edited->releasePixels();
  EXPECT_TRUE(edited->pixelsResident()) << "an edit is never dropped";
  EXPECT_EQ(edited->pixel(0, 0), (Rgba8{1, 2, 3, 4}));

  writePattern("card.png", 10, 10);
  const auto filled = loadPicture(file, &log);
  filled->fill({5, 6, 7, 8});
  EXPECT_EQ(filled->decodeCount(), 0) << "a fill overwrites everything";
  EXPECT_EQ(filled->pixel(4, 4), (Rgba8{5, 6, 7, 8}));
}

TEST_F(LazyPictureTest, ReleasedPixelsComeBackFromTheFileUnderTheSameGeneration) {
  const fs::path file = writePattern("card.png", 12, 7);
  const auto picture = loadPicture(file, &log);
  // A copy, because releasePixels drops the picture's own pixels and a view of them would not last
  // until the comparison.
  const std::vector<uint8_t> first(picture->pixels().begin(), picture->pixels().end());
  const uint64_t generation = picture->generation();

  picture->releasePixels();
  EXPECT_FALSE(picture->pixelsResident());
  // Releasing is not a decode, so the count stays at 1 until the next access raises it to 2. The
  // generation stays too, since the pixels that come back are the same.
  EXPECT_EQ(picture->decodeCount(), 1);
  EXPECT_TRUE(std::ranges::equal(picture->pixels(), first));
  EXPECT_EQ(picture->decodeCount(), 2);
  EXPECT_EQ(picture->generation(), generation);

  Picture made("made", 2, 2);
  made.releasePixels();
  EXPECT_TRUE(made.pixelsResident()) << "nothing to decode it from";
  // 2 by 2 pixels of 4 bytes each.
  EXPECT_EQ(made.pixels().size(), 16u);
}

// Damage that only shows past the header, or a file gone by the first access:
// one log line, and a magenta checker of the stated size, for good.
// Bytes in the middle of the pixel data overwritten; the chunks still fit.
std::vector<uint8_t> damagedMiddle(std::vector<uint8_t> bytes) {
  // XOR with 0xFF flips all eight bits, so each byte is sure to change. The input needs at least
  // 15 bytes, or the loop would run past its end; 200 bytes have 100 to 107 flipped.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) bytes[i] ^= 0xFF;
  return bytes;
}

TEST_F(LazyPictureTest, UndecodableFileBecomesAPlaceholderWithOneLogLine) {
  // A PNG cut short fails its chunk walk: no picture at all, and a log line.
  const auto whole = encodePng(testing::patterned("c", 20, 20));
  const fs::path cutFile = writeFile("png-cut.png", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)});
  EXPECT_EQ(loadPicture(cutFile, &log), nullptr);
  EXPECT_TRUE(log.contains("png-cut"));

  const auto png = encodePng(testing::patterned("x", 20, 20));
  const auto jpeg = testing::makeJpeg(256, 256, 10, 200, 30);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;                 // written before the load
    std::function<void(const fs::path&)> then;  // done to the file after it
  };
  // The first two files are bad from the start, beyond what the load looks at. The other three are
  // sound when loaded and are removed or replaced before the first access. The last stays a valid
  // PNG, but is 21 wide where the picture has already stated 20.
  const std::vector<Case> cases = {
      {"png-damaged-data", damagedMiddle(png), {}},
      {"jpeg-cut", {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 9 / 10)}, {}},
      {"png-vanished", png, [](const fs::path& f) { fs::remove(f); }},
      {"png-now-text", png, [](const fs::path& f) { writeFileAtomic(f, std::string_view("gone bad")); }},
      {"png-other-size",
       png,
       [](const fs::path& f) { writeFileAtomic(f, encodePng(testing::patterned("y", 21, 20))); }},
  };
  for (const auto& c : cases) {
    const fs::path file = writeFile(std::string(c.name) + (c.name[0] == 'j' ? ".jpg" : ".png"), c.bytes);
    const auto picture = loadPicture(file, &log);
    ASSERT_NE(picture, nullptr) << c.name << ": the header is sound";
    if (c.then) c.then(file);
    const uint64_t generation = picture->generation();
    // Lines from the load are cleared away, so the count below covers the first access and what
    // follows it.
    log.clearRecent();

    ASSERT_EQ(picture->pixels().size(), static_cast<size_t>(picture->width()) * picture->height() * 4) << c.name;
    EXPECT_EQ(picture->pixel(0, 0), kMagenta) << c.name;
    EXPECT_EQ(picture->pixel(8, 0), kClear) << c.name;
    // The squares are 8 pixels wide: (8, 0) lies one square to the right of the corner and is
    // clear, (8, 8) one right and one down and magenta again. The pictures are at least 20 by 20,
    // so these points are inside.
    EXPECT_EQ(picture->pixel(8, 8), kMagenta) << c.name;
    // Unlike sound pixels from a file, a placeholder is not decoded again after a release: the
    // access below must add neither a log line nor a decode.
    picture->releasePixels();
    (void)picture->pixel(1, 1);
    EXPECT_EQ(linesAbout(c.name), 1u) << c.name;
    EXPECT_EQ(picture->decodeCount(), 1) << c.name;
    EXPECT_EQ(picture->generation(), generation) << c.name;
  }
}

TEST_F(LazyPictureTest, AHalvingDecodedRowByRowHasThePixelsOfTheWholeDecodeHalved) {
  struct Case {
    const char* name;
    int width, height, levels;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    std::vector<uint8_t> (*bytes)(const Picture&);
    bool streamed;  // decoded row by row, never held whole
  };
  const auto png = [](const Picture& p) { return encodePng(p); };
  const auto damaged = [](const Picture& p) { return damagedMiddle(encodePng(p)); };
  const auto raw4 = [](const Picture& p) { return testing::rawBytes(p, 4); };
  const auto raw3 = [](const Picture& p) { return testing::rawBytes(p, 3); };
  // Odd sides test how the row by row path treats a last row or column without a partner. The 5 by
  // 2 picture is down to one row after the first of its three halvings. The damaged PNG and the
  // raw files take the path that holds the whole picture.
  const Case cases[] = {
      {"png-even", 64, 48, 2, png, true},   {"png-odd", 37, 23, 2, png, true},
      {"png-once", 37, 23, 1, png, true},   {"png-thrice", 41, 29, 3, png, true},
      {"png-thin", 5, 2, 3, png, true},     {"png-damaged", 40, 40, 2, damaged, false},
      {"raw-alpha", 37, 23, 2, raw4, false}, {"raw-opaque", 37, 23, 2, raw3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture source = testing::patterned(c.name, c.width, c.height);
    const fs::path file = writeFile(std::string(c.name) + (c.name[0] == 'r' ? ".tpx" : ".png"), c.bytes(source));
    // Two pictures of one file, so that the whole decode made for the comparison can't supply the
    // pixels of the one being tested.
    const auto streamed = loadPicture(file, &log), whole = loadPicture(file, &log);
    ASSERT_TRUE(streamed && whole);
    int w = 0, h = 0;
    const std::vector<uint8_t> halved = streamed->halvedPixels(c.levels, w, h);
    int wholeW = whole->width(), wholeH = whole->height();
    // The free function starts from the full size in wholeW and wholeH and leaves the halved size
    // there: 64 by 48 at two levels becomes 16 by 12. The member writes its size to w and h.
    const std::vector<uint8_t> expected = halvedPixels(whole->pixels(), wholeW, wholeH, c.levels);
    EXPECT_EQ(w, wholeW);
    EXPECT_EQ(h, wholeH);
    EXPECT_EQ(halved, expected) << "tolerance 0";
    // A streamed decode leaves no full-size pixels behind, while the other path keeps them. Both
    // count as one decode.
    EXPECT_EQ(streamed->pixelsResident(), !c.streamed);
    EXPECT_EQ(streamed->decodeCount(), 1);
  }
  // The log is not cleared between cases, so this counts one line from each of the two pictures of
  // that file.
  EXPECT_EQ(linesAbout("png-damaged"), 2u) << "each decode of the damaged file, as a placeholder";
}

TEST_F(LazyPictureTest, LoadRefusesFilesWithoutAUsableHeader) {
  // A header stating a side past the limit: refused before any pixel exists.
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   0x24, 0x00, 0,   0,   0,    16};
  // The stated width is 0x2400, or 9216, and the height 16.
  writeFile("huge.png", huge);
  writeFile("text.png", std::vector<uint8_t>{'n', 'o', 'p', 'e'});
  // The third name was never written: a file that doesn't exist is refused in the same way, with a
  // null picture and one log line.
  for (const char* name : {"huge", "text", "missing"}) {
    log.clearRecent();
    EXPECT_EQ(loadPicture(folder / (std::string(name) + ".png"), &log), nullptr) << name;
    EXPECT_EQ(linesAbout(name), 1u) << name;
  }
}

}  // namespace
}  // namespace platform
