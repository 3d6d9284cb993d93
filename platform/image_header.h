// Width and height of a PNG or JPEG read from its first bytes, without
// inflating or decoding anything: the PNG IHDR chunk, or the first JPEG
// start-of-frame marker (APP/EXIF segments before it are skipped by their
// lengths, not read). Used to make pictures whose pixels are decoded later.
// A PNG's chunks are walked by their lengths up to IEND as well: a chunk that
// claims more bytes than the file holds (a bomb, or a cut-off file) makes the
// file no picture before any decoder allocates for it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>

namespace platform {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const ImageHeader&) const = default;
};

// Nullopt when the stream holds neither a PNG signature with its IHDR nor a
// JPEG with a frame header, when a stated side is zero or absurd, or when a
// PNG chunk does not fit the stream (see pngChunkProblem).
std::optional<ImageHeader> readImageHeader(std::istream& in);

// Why the chunks of a PNG (signature included) do not hold together, or ""
// when they do: every chunk's length must be at most 2^31 - 1 and fit the
// bytes that are left, the first chunk is IHDR, and IEND comes before the end.
std::string pngChunkProblem(std::span<const std::uint8_t> bytes);

}  // namespace platform
