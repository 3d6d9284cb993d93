// Small images for the picture tests, made with libpng/libjpeg themselves.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/image_header.h"
#include "platform/picture.h"

namespace platform::testing {

// A picture whose every pixel differs, with see-through and half-see-through parts.
inline Picture patterned(std::string name, int width, int height) {
  Picture picture(std::move(name), width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap at 256, so pixel (8, 8) is {56, 88, 16, 0}: its alpha, 8 * 31 + 8 = 256,
      // comes round to fully see-through.
      picture.setPixel(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                              static_cast<uint8_t>(x + y), static_cast<uint8_t>((x * 31 + y) % 256)});
    }
  }
  return picture;
}

// The raw form (image_header.h) of `picture` with 4 channels, or 3 (its alpha dropped).
inline std::vector<uint8_t> rawBytes(const Picture& picture, int channels) {
  std::vector<uint8_t> b(std::begin(kRawSignature), std::end(kRawSignature));
  for (uint32_t side : {static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height())}) {
    // Low byte first whatever the host's byte order: a side of 1280 (0x500) is written 00 05 00
    // 00.
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(side >> shift));
  }
  b.insert(b.end(), {static_cast<uint8_t>(channels), 0, 0, 0});
  const auto px = picture.pixels();
  // Pixels are held as four bytes each, alpha last, so copying only the first three of each group
  // drops it.
  for (size_t at = 0; at < px.size(); at += 4) b.insert(b.end(), px.begin() + at, px.begin() + at + channels);
  return b;
}

struct JpegOptions {
  bool progressive = false;
  size_t app1Bytes = 0;  // an EXIF-like segment before the frame header
};

// A JPEG of one flat colour.
inline std::vector<uint8_t> makeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                     JpegOptions options = {}) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // Set before the create call, which may already report errors through it. The standard handler
  // ends the process on a fatal error, so no call below is checked.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // Null and zero make libjpeg allocate the output itself and grow it as needed.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Derives its settings from the input colour space, so that comes before; quality and
  // progression adjust these defaults, so they follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  if (options.app1Bytes > 0) {
    const std::vector<JOCTET> payload(options.app1Bytes, 0xC0);  // looks like markers if misread
    // Allowed only between the start call and the first scanline.
    jpeg_write_marker(&info, JPEG_APP0 + 1, payload.data(), static_cast<unsigned>(payload.size()));
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = r;
    row[x * 3 + 1] = g;
    row[x * 3 + 2] = b;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The pointer and size are final only once compression has finished.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  // Destroying the compressor leaves the output buffer to the caller.
  std::free(buffer);
  return bytes;
}

}  // namespace platform::testing
