// Pictures built to hurt: chunks and headers that claim huge sizes, cut-off
// and empty files. Each is refused with a log line before its pixels are
// allocated; a large real photo is scaled down to what the game shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image_header.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "jpeg_scan_bomb.h"
#include "test_picture_samples.h"

namespace platform {
namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// The CRC-32 PNG chunks carry (bit by bit; the files here are tiny).
uint32_t crc32Of(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A chunk with its true CRC, so only the claim being tested is wrong.
void chunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data, uint32_t statedLength) {
  put32(b, statedLength);
  const size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  put32(b, crc32Of(b.data() + start, b.size() - start));
}

std::vector<uint8_t> pngStart(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk(b, "IHDR", ihdr, 13);
  return b;
}

// A small, well-formed file whose header states `width` x `height`.
std::vector<uint8_t> statedSize(uint32_t width, uint32_t height) {
  auto b = pngStart(width, height);
  const std::vector<uint8_t> idat = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // an empty zlib stream
  chunk(b, "IDAT", idat, static_cast<uint32_t>(idat.size()));
  chunk(b, "IEND", {}, 0);
  return b;
}

// The 44-byte file: signature, IHDR, and a text chunk claiming 2 GB.
std::vector<uint8_t> textClaimsTwoGigabytes() {
  auto b = pngStart(4, 4);
  put32(b, 0x7FFFFFFF);
  b.insert(b.end(), {'t', 'E', 'X', 't', 'a', 'b', 'c'});
  return b;
}

std::vector<uint8_t> jpegStating(uint16_t width, uint16_t height) {
  auto b = testing::makeJpeg(16, 16, 9, 9, 9);
  for (size_t i = 2; i + 9 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      b[i + 5] = static_cast<uint8_t>(height >> 8);
      b[i + 6] = static_cast<uint8_t>(height);
      b[i + 7] = static_cast<uint8_t>(width >> 8);
      b[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return b;
}

TEST(PictureBombs, EachIsRefusedWithALogLine) {
  Log log;
  log.setQuiet(true);
  const auto png = encodePng(testing::patterned("p", 30, 30));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"text-claims-2GB", textClaimsTwoGigabytes()},
      {"header-8192x8192", statedSize(8192, 8192)},
      {"header-2049x2049", statedSize(2049, 2049)},
      {"header-beyond-side", statedSize(8193, 1)},
      {"jpeg-65500x65500", jpegStating(65500, 65500)},
      {"zero-bytes", {}},
      {"png-cut-short", std::vector<uint8_t>(png.begin(), png.end() - 20)},
  };
  ASSERT_EQ(textClaimsTwoGigabytes().size(), 44u);
  for (const auto& c : cases) {
    log.clearRecent();
    EXPECT_EQ(decodeImage(c.bytes, c.name, &log), nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.name)) << c.name;
  }
  // The header check alone already refuses the PNG bombs by their chunks or sides.
  EXPECT_NE(pngChunkProblem(textClaimsTwoGigabytes()), "");
  EXPECT_EQ(pngChunkProblem(statedSize(8192, 8192)), "");
}

TEST(PictureBombs, ChunksOfEveryKindClaimingTooMuchNeverReachTheDecoder) {
  Log log;
  log.setQuiet(true);
  for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "PLTE", "tRNS", "IDAT", "eXIf", "prVt"}) {
    for (uint32_t stated : {0x7FFFFFFFu, 0xFFFFFFFFu, 100000u}) {
      auto b = pngStart(4, 4);
      put32(b, stated);
      b.insert(b.end(), type, type + 4);
      b.insert(b.end(), 16, 0);
      log.clearRecent();
      EXPECT_EQ(decodeImage(b, type, &log), nullptr) << type << " " << stated;
      EXPECT_TRUE(log.contains("claims")) << type << " " << stated;
    }
  }
}

// A progressive JPEG of more scans than any photo holds is refused as it is
// read (each scan is a pass over the whole picture: 3.8 MB of them froze the
// game for 45 s); one of the scans a photo has decodes as before.
TEST(PictureBombs, AJpegOfTooManyScansIsRefusedAsItIsRead) {
  Log log;
  log.setQuiet(true);
  for (const int scans : {kMaxJpegScans - 1, kMaxJpegScans, 5000}) {
    SCOPED_TRACE(scans);
    const std::string bomb = testing::jpegScanBomb(256, scans);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(bomb.data()), bomb.size());
    log.clearRecent();
    const auto picture = decodeImage(bytes, "bomb", &log);
    // The DC scan is one of them.
    if (scans + 1 <= kMaxJpegScans) {
      ASSERT_NE(picture, nullptr) << log.recent().back();
      EXPECT_EQ(picture->width(), 256);
      EXPECT_EQ(picture->pixel(100, 100).a, 255);
    } else {
      EXPECT_EQ(picture, nullptr);
      EXPECT_TRUE(log.contains("more than " + std::to_string(kMaxJpegScans) + " scans"));
    }
  }
  const auto photo = testing::makeJpeg(64, 48, 10, 200, 30, {.progressive = true});
  EXPECT_NE(decodeImage(photo, "progressive photo", &log), nullptr);
}

TEST(PictureFitting, ALargePhotoIsScaledDownKeepingItsShapeAndColour) {
  Log log;
  log.setQuiet(true);
  Picture flat("flat", 1200, 600);
  flat.fill({200, 40, 10, 255});
  const auto scaled = decodeImageFitting(encodePng(flat), "photo", 256, &log);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->width(), 256);
  EXPECT_EQ(scaled->height(), 128);
  EXPECT_EQ(scaled->pixel(100, 60), (Rgba8{200, 40, 10, 255}));
  EXPECT_TRUE(log.contains("scaled down"));

  // A 12-megapixel photo is past the pixel budget for a full decode, not for a fitted one.
  const auto photo = testing::makeJpeg(4000, 3000, 30, 160, 90);
  EXPECT_EQ(decodeImage(photo, "photo-full", &log), nullptr);
  const auto fitted = decodeImageFitting(photo, "photo-fitted", 256, &log);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->width(), 256);
  EXPECT_EQ(fitted->height(), 192);
  const Rgba8 middle = fitted->pixel(128, 96);
  EXPECT_NEAR(middle.r, 30, 3);
  EXPECT_NEAR(middle.g, 160, 3);
  EXPECT_NEAR(middle.b, 90, 3);

  const auto small = decodeImageFitting(encodePng(testing::patterned("s", 40, 20)), "small", 256, &log);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width(), 40);
}

}  // namespace
}  // namespace platform
