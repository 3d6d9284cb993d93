#include "platform/image_header.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_picture_samples.h"

namespace platform {
namespace {

std::optional<ImageHeader> headerOf(const std::vector<uint8_t>& bytes) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  return readImageHeader(in);
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size()))};
}

// Signature and IHDR of a PNG of the given stated size, nothing after.
std::vector<uint8_t> pngHeaderBytes(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
  }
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
      {"png header only", pngHeaderBytes(8192, 1), {ImageFormat::Png, 8192, 1}},
      {"baseline jpeg", baseline, {ImageFormat::Jpeg, 37, 19}},
      {"progressive jpeg behind a large segment", progressive, {ImageFormat::Jpeg, 64, 30}},
  };
  for (const auto& c : cases) {
    const auto header = headerOf(c.bytes);
    ASSERT_TRUE(header.has_value()) << c.name;
    EXPECT_EQ(*header, c.expected) << c.name;
  }
}

TEST(ImageHeader, RefusesWhatHasNoUsableHeader) {
  const auto png = encodePng(testing::patterned("p", 4, 4));
  const auto jpeg = testing::makeJpeg(16, 16, 1, 2, 3, {.app1Bytes = 500});
  std::vector<uint8_t> notIhdr = pngHeaderBytes(4, 4);
  notIhdr[12] = 'X';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"png signature only", cut(png, 8)},
      {"png cut inside IHDR", cut(png, 20)},
      {"png first chunk not IHDR", notIhdr},
      {"png zero width", pngHeaderBytes(0, 4)},
      {"jpeg start only", cut(jpeg, 2)},
      {"jpeg cut inside a segment", cut(jpeg, 300)},
      {"jpeg scan before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6}},
      {"jpeg zero height", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0, 0, 0, 16, 3}},
  };
  for (const auto& c : cases) EXPECT_FALSE(headerOf(c.bytes).has_value()) << c.name;
}

}  // namespace
}  // namespace platform
