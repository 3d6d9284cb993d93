// Width and height of a PNG, a JPEG or a raw picture (below) read from its first bytes, without
// inflating or decoding anything: the PNG IHDR chunk, or the first JPEG
// start-of-frame marker (APP/EXIF segments before it are skipped by their
// lengths, not read). Used to make pictures whose pixels are decoded later.
// A PNG's chunks are walked by their lengths up to IEND as well: a chunk that
// claims more bytes than the file holds (a bomb, or a cut-off file) makes the
// file no picture before any decoder allocates for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>

namespace platform {

enum class ImageFormat { Png, Jpeg, Raw };

// Our own uncompressed form, which the asset tool writes for the pictures
// that must show at once (no inflating at all): the 8-byte signature below,
// width and height as 32-bit little-endian numbers, the channel count (3: RGB,
// opaque; 4: RGBA with straight alpha), three zero bytes, then the rows from
// the top. The file holds exactly the header and width * height * channels
// bytes: any other size makes it no picture.
inline constexpr std::uint8_t kRawSignature[8] = {0x89, 'T', 'P', 'X', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kRawHeaderBytes = 20;

struct RawLayout {
  int width = 0;
  int height = 0;
  int channels = 0;
};

// The layout the first kRawHeaderBytes of a raw picture state, when they
// hold together with a file of `fileSize` bytes.
std::optional<RawLayout> rawLayout(std::span<const std::uint8_t> header, std::uint64_t fileSize);

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
  // Stated by the header itself: a raw picture without an alpha channel, a
  // grey or RGB PNG without a transparency chunk, a JPEG.
  bool opaque = false;
  constexpr bool operator==(const ImageHeader&) const = default;
};

// Nullopt when the stream holds neither a PNG signature with its IHDR, nor a
// JPEG with a frame header, nor a raw picture of the stream's exact size, when
// a stated side is zero or absurd, or when a PNG chunk does not fit the stream
// (see pngChunkProblem).
std::optional<ImageHeader> readImageHeader(std::istream& in);

// readImageHeader for a PNG open as `fd`, a file of `size` bytes: its chunks
// are walked by positioned reads of their 8-byte heads, nothing else of the
// file is read. Nullopt also when the file is not a PNG.
std::optional<ImageHeader> readPngHeader(int fd, std::uint64_t size);

// Why the chunks of a PNG (signature included) do not hold together, or ""
// when they do: every chunk's length must be at most 2^31 - 1 and fit the
// bytes that are left, the first chunk is IHDR, and IEND comes before the end.
std::string pngChunkProblem(std::span<const std::uint8_t> bytes);

}  // namespace platform
