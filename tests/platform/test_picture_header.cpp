/*
 * Checks what can be learned of a picture from its header bytes alone: format, stated size and
 * whether it is opaque. Small byte builders make PNGs by hand, pngHeaderBytes the start and closed
 * the end, so that one field at a time can be wrong. The cases then go through headerOf, which
 * reads a PNG in two ways and expects one answer, and some also through pngChunkProblem, where an
 * empty string means the chunks fit.
 */
#include "platform/image_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "test_picture_samples.h"

namespace platform {
namespace {

// Read from a stream and, for a PNG, also from a file by positioned reads
// (as pictures are loaded): the two must agree.
std::optional<ImageHeader> headerOf(const std::vector<uint8_t>& bytes) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  const auto fromStream = readImageHeader(in);
  // The length is tested first, so empty input is never indexed. JPEGs and text skip this block
  // and are read from the stream alone.
  if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P') {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size());
    // readPngHeader works on the descriptor, which bypasses the FILE buffer; without the flush it
    // could find the file still empty.
    std::fflush(file.get());
    // Two empty optionals are equal as well, so a PNG refused by one reader must be refused by the
    // other.
    EXPECT_EQ(readPngHeader(fileno(file.get()), bytes.size()), fromStream);
  }
  return fromStream;
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size()))};
}

// Signature and IHDR of a PNG of the given stated size, nothing after.
std::vector<uint8_t> pngHeaderBytes(uint32_t width, uint32_t height) {
  // The chunk length says 13, but only width and height follow, high byte first, which makes 24
  // bytes; closed adds the other five and the CRC.
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
  }
  return b;
}

// A header-only PNG made whole: the rest of IHDR, its CRC and IEND.
std::vector<uint8_t> closed(std::vector<uint8_t> b, uint8_t colourType = 6) {
  // Bit depth, colour type and three zeros complete IHDR; the last four zeros stand where its CRC
  // goes. The CRC is not computed, and the tests expect such a header to be read all the same.
  b.insert(b.end(), {8, colourType, 0, 0, 0, 0, 0, 0, 0});
  b.insert(b.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return b;
}

TEST(ImageHeader, ReadsTheStatedSizeOfPngAndJpeg) {
  const auto png = encodePng(testing::patterned("p", 200, 256));
  const auto baseline = testing::makeJpeg(37, 19, 1, 2, 3);
  const auto progressive = testing::makeJpeg(64, 30, 1, 2, 3, {.progressive = true, .app1Bytes = 3000});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageHeader expected;
  };
  const std::vector<Case> cases = {
      {"png", png, {ImageFormat::Png, 200, 256}},
      {"png header only", closed(pngHeaderBytes(8192, 1)), {ImageFormat::Png, 8192, 1}},
      {"baseline jpeg", baseline, {ImageFormat::Jpeg, 37, 19, true}},
      {"progressive jpeg behind a large segment", progressive, {ImageFormat::Jpeg, 64, 30, true}},
  };
  for (const auto& c : cases) {
    const auto header = headerOf(c.bytes);
    ASSERT_TRUE(header.has_value()) << c.name;
    EXPECT_EQ(*header, c.expected) << c.name;
  }
}

TEST(ImageHeader, GreyAndRgbPngsWithoutATransparencyChunkAreOpaque) {
  auto withTrns = [](std::vector<uint8_t> b) {
    const std::vector<uint8_t> trns = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 1, 0, 2, 0, 3, 0, 0, 0, 0};
    // IEND takes the last 12 bytes (length, type, CRC), so this puts the chunk between IHDR and
    // IEND.
    b.insert(b.end() - 12, trns.begin(), trns.end());
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opaque;
  };
  // Types 0 and 2 hold no alpha. A palette counts as not opaque even without a tRNS chunk, and the
  // last case shows tRNS taking opacity away from plain RGB.
  const std::vector<Case> cases = {
      {"grey", closed(pngHeaderBytes(4, 4), 0), true},
      {"rgb", closed(pngHeaderBytes(4, 4), 2), true},
      {"palette", closed(pngHeaderBytes(4, 4), 3), false},
      {"grey and alpha", closed(pngHeaderBytes(4, 4), 4), false},
      {"rgba", closed(pngHeaderBytes(4, 4), 6), false},
      {"rgb with a transparent colour", withTrns(closed(pngHeaderBytes(4, 4), 2)), false},
  };
  for (const auto& c : cases) {
    const auto header = headerOf(c.bytes);
    ASSERT_TRUE(header.has_value()) << c.name;
    EXPECT_EQ(header->opaque, c.opaque) << c.name;
  }
}

TEST(ImageHeader, RefusesWhatHasNoUsableHeader) {
  const auto png = encodePng(testing::patterned("p", 4, 4));
  const auto jpeg = testing::makeJpeg(16, 16, 1, 2, 3, {.app1Bytes = 500});
  std::vector<uint8_t> notIhdr = pngHeaderBytes(4, 4);
  // Eight signature bytes and four length bytes come first, so index 12 is the first letter of the
  // chunk type.
  notIhdr[12] = 'X';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The cut at 20 bytes keeps the width (bytes 16 to 19) and loses the height. In the last JPEG
  // the two bytes after the 8 are the height, 0, and the next two the width, 16.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"png signature only", cut(png, 8)},
      {"png cut inside IHDR", cut(png, 20)},
      {"png first chunk not IHDR", notIhdr},
      {"png zero width", closed(pngHeaderBytes(0, 4))},
      {"png without IEND", pngHeaderBytes(4, 4)},
      {"jpeg start only", cut(jpeg, 2)},
      {"jpeg cut inside a segment", cut(jpeg, 300)},
      {"jpeg scan before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6}},
      {"jpeg zero height", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0, 0, 0, 16, 3}},
  };
  for (const auto& c : cases) EXPECT_FALSE(headerOf(c.bytes).has_value()) << c.name;
}

// A chunk is put before IEND with the stated length and `actual` bytes of data.
std::vector<uint8_t> withChunk(const char* type, uint32_t stated, size_t actual) {
  auto b = closed(pngHeaderBytes(4, 4));
  std::vector<uint8_t> chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(stated >> shift));
  chunk.insert(chunk.end(), type, type + 4);
  // The four extra zeros fill the place of the CRC. With 1000 stated and 4 actual, just 20 bytes
  // follow the type, IEND included.
  chunk.insert(chunk.end(), actual + 4, 0);
  b.insert(b.end() - 12, chunk.begin(), chunk.end());
  return b;
}

// Every chunk type that carries a length, claiming more than the file holds
// (2 GB, the format's limit, beyond it), and files cut short anywhere.
TEST(ImageHeader, ChunksThatClaimMoreThanTheFileAreRefusedBeforeAnyDecode) {
  EXPECT_EQ(pngChunkProblem(withChunk("tEXt", 3, 3)), "");
  EXPECT_TRUE(headerOf(withChunk("tEXt", 3, 3)).has_value());
  for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "IDAT", "PLTE", "tRNS", "sPLT", "eXIf", "caNv"}) {
    // The large values also catch careless arithmetic: 0x80000000 is negative as a signed 32-bit
    // number, and 0xFFFFFFFF plus 12 wraps round to 11.
    for (uint32_t stated : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1000u}) {
      const auto bomb = withChunk(type, stated, 4);
      EXPECT_NE(pngChunkProblem(bomb), "") << type << " " << stated;
      EXPECT_FALSE(headerOf(bomb).has_value()) << type << " " << stated;
    }
  }
  const auto png = encodePng(testing::patterned("p", 40, 40));
  ASSERT_EQ(pngChunkProblem(png), "");
  // The loop stops short of the full size, so each of these files lacks at least its last byte and
  // must be refused, even when just IEND is damaged.
  for (size_t size = 0; size < png.size(); size += 7) {
    EXPECT_NE(pngChunkProblem(cut(png, size)), "") << size;
    EXPECT_FALSE(headerOf(cut(png, size)).has_value()) << size;
  }
}

}  // namespace
}  // namespace platform
