// Width and height of a PNG or JPEG read from its first bytes, without
// inflating or decoding anything: the PNG IHDR chunk, or the first JPEG
// start-of-frame marker (APP/EXIF segments before it are skipped by their
// lengths, not read). Used to make pictures whose pixels are decoded later.
#pragma once

#include <istream>
#include <optional>

namespace platform {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const ImageHeader&) const = default;
};

// Nullopt when the stream holds neither a PNG signature with its IHDR nor a
// JPEG with a frame header, or when a stated side is zero or absurd.
std::optional<ImageHeader> readImageHeader(std::istream& in);

}  // namespace platform
