#include "platform/image_header.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>

namespace platform {
namespace {

// Sides beyond this are not images we could hold anyway; the caller applies
// the real limit.
constexpr uint32_t kMaxStatedSide = 1u << 24;

bool readBytes(std::istream& in, uint8_t* out, std::streamsize count) {
  in.read(reinterpret_cast<char*>(out), count);
  return in.gcount() == count;
}

uint32_t bigEndian32(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

uint16_t bigEndian16(const uint8_t* b) { return static_cast<uint16_t>((b[0] << 8) | b[1]); }

std::optional<ImageHeader> sized(ImageFormat format, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxStatedSide || height > kMaxStatedSide) return std::nullopt;
  return ImageHeader{format, static_cast<int>(width), static_cast<int>(height)};
}

constexpr uint64_t kSignatureBytes = 8;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;  // the format's own limit

// Reads `count` bytes at `offset`; false past the end.
using ReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t count)>;

// The chunk walk behind pngChunkProblem, over any source of `size` bytes.
// Each step moves forward by at least 12 bytes, so the size bounds the walk.
// `transparency`, when given, tells whether a tRNS chunk came before IEND.
std::string chunkProblem(uint64_t size, const ReadAt& readAt, bool* transparency = nullptr) {
  uint64_t at = kSignatureBytes;
  for (bool first = true;; first = false) {
    uint8_t head[8];
    if (!readAt(at, head, sizeof head)) return "cut off before IEND at byte " + std::to_string(at);
    const uint32_t length = bigEndian32(head);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    if (length > kMaxChunkLength) return "chunk " + type + " claims " + std::to_string(length) + " bytes";
    if (at + 12 + length > size)
      return "chunk " + type + " claims " + std::to_string(length) + " bytes, the file has " +
             std::to_string(size - at - 8) + " left";
    if (first && type != "IHDR") return "the first chunk is " + type + ", not IHDR";
    if (type == "IEND") return {};
    if (transparency && type == "tRNS") *transparency = true;
    at += 12 + uint64_t{length};
  }
}

// After the 8-byte signature: length 13, "IHDR", width, height; then the
// chunks walked to IEND within the source's `size`.
// A grey or RGB picture (colour types 0 and 2) without a tRNS chunk is opaque.
std::optional<ImageHeader> pngHeaderAt(uint64_t size, const ReadAt& readAt) {
  std::array<uint8_t, 18> chunk{};  // length, type, width, height, depth, colour type
  if (!readAt(kSignatureBytes, chunk.data(), chunk.size())) return std::nullopt;
  const uint8_t ihdr[4] = {'I', 'H', 'D', 'R'};
  if (bigEndian32(chunk.data()) != 13 || !std::equal(ihdr, ihdr + 4, chunk.data() + 4)) return std::nullopt;
  auto header = sized(ImageFormat::Png, bigEndian32(chunk.data() + 8), bigEndian32(chunk.data() + 12));
  bool transparency = false;
  if (!header || !chunkProblem(size, readAt, &transparency).empty()) return std::nullopt;
  header->opaque = (chunk[17] == 0 || chunk[17] == 2) && !transparency;
  return header;
}

std::optional<ImageHeader> pngHeader(std::istream& in) {
  if (!in.seekg(0, std::ios::end)) return std::nullopt;
  const auto end = in.tellg();
  if (end < 0) return std::nullopt;
  return pngHeaderAt(static_cast<uint64_t>(end), [&in](uint64_t offset, uint8_t* out, size_t count) {
    in.clear();
    return static_cast<bool>(in.seekg(static_cast<std::streamoff>(offset))) &&
           readBytes(in, out, static_cast<std::streamsize>(count));
  });
}

bool isFrameMarker(uint8_t marker) {
  // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// After SOI: segments until the frame header. Each step reads or skips, so
// the stream's end bounds the loop.
std::optional<ImageHeader> jpegHeader(std::istream& in) {
  for (;;) {
    uint8_t byte = 0;
    if (!readBytes(in, &byte, 1) || byte != 0xFF) return std::nullopt;
    uint8_t marker = 0xFF;
    while (marker == 0xFF) {  // fill bytes
      if (!readBytes(in, &marker, 1)) return std::nullopt;
    }
    if (standsAlone(marker)) continue;
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
    uint8_t lengthBytes[2];
    if (!readBytes(in, lengthBytes, 2)) return std::nullopt;
    const uint16_t length = bigEndian16(lengthBytes);
    if (length < 2) return std::nullopt;
    if (isFrameMarker(marker)) {
      uint8_t frame[5];  // precision, height, width
      if (length < 7 || !readBytes(in, frame, 5)) return std::nullopt;
      // A zero height is given later by a DNL marker; we do not take those.
      auto header = sized(ImageFormat::Jpeg, bigEndian16(frame + 3), bigEndian16(frame + 1));
      if (header) header->opaque = true;  // decoded as RGB
      return header;
    }
    if (!in.seekg(length - 2, std::ios::cur)) return std::nullopt;
  }
}

uint32_t littleEndian32(const uint8_t* b) {
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// After the 8-byte signature: the rest of the header, then the size check
// against the whole stream.
std::optional<ImageHeader> rawHeader(std::istream& in) {
  std::array<uint8_t, kRawHeaderBytes> header{};
  std::copy(std::begin(kRawSignature), std::end(kRawSignature), header.begin());
  if (!readBytes(in, header.data() + 8, kRawHeaderBytes - 8) || !in.seekg(0, std::ios::end)) return std::nullopt;
  const auto end = in.tellg();
  if (end < 0) return std::nullopt;
  const auto layout = rawLayout(header, static_cast<uint64_t>(end));
  if (!layout) return std::nullopt;
  return ImageHeader{ImageFormat::Raw, layout->width, layout->height, layout->channels == 3};
}

}  // namespace

std::optional<RawLayout> rawLayout(std::span<const uint8_t> header, uint64_t fileSize) {
  if (header.size() < kRawHeaderBytes || !std::equal(std::begin(kRawSignature), std::end(kRawSignature), header.begin()))
    return std::nullopt;
  const uint32_t width = littleEndian32(header.data() + 8);
  const uint32_t height = littleEndian32(header.data() + 12);
  const uint8_t channels = header[16];
  if (!sized(ImageFormat::Raw, width, height) || (channels != 3 && channels != 4)) return std::nullopt;
  if (header[17] != 0 || header[18] != 0 || header[19] != 0) return std::nullopt;
  // Both sides are below 2^24, so the product fits 64 bits.
  if (fileSize != kRawHeaderBytes + uint64_t{width} * height * channels) return std::nullopt;
  return RawLayout{static_cast<int>(width), static_cast<int>(height), channels};
}

std::string pngChunkProblem(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSignatureBytes) return "shorter than a PNG signature";
  return chunkProblem(bytes.size(), [bytes](uint64_t offset, uint8_t* out, size_t count) {
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, count);
    return true;
  });
}

std::optional<ImageHeader> readPngHeader(int fd, uint64_t size) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto readAt = [fd](uint64_t offset, uint8_t* out, size_t count) {
    return ::pread(fd, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  };
  uint8_t start[8];
  if (!readAt(0, start, sizeof start) || !std::equal(start, start + 8, signature)) return std::nullopt;
  return pngHeaderAt(size, readAt);
}

std::optional<ImageHeader> readImageHeader(std::istream& in) {
  std::array<uint8_t, 8> start{};
  if (!readBytes(in, start.data(), 2)) return std::nullopt;
  if (start[0] == 0xFF && start[1] == 0xD8) return jpegHeader(in);
  if (!readBytes(in, start.data() + 2, 6)) return std::nullopt;
  const std::array<uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (start == pngSignature) return pngHeader(in);
  if (std::equal(start.begin(), start.end(), std::begin(kRawSignature))) return rawHeader(in);
  return std::nullopt;
}

}  // namespace platform
