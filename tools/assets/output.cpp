/*
 * Turns a finished canvas into a PNG or a raw pixel dump with a small header, and float samples
 * into a WAV. Both picture writers fetch the canvas as RGBA bytes and test once whether every
 * alpha is 255; the channel count and the packed pixels both follow from that one answer, so they
 * must stay in step. Each writer creates the parent folder before it opens the file, and throws
 * std::runtime_error on a failure it detects.
 */
#include "tools/assets/output.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace assets {

namespace {
// Lets unique_ptr close the file on the throwing paths of writePng too. The deleter is not run for
// null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Looks only at the alpha bytes, at offsets 3, 7, 11 and so on. An empty buffer counts as opaque.
bool isOpaque(const std::vector<uint8_t>& rgba) {
  for (size_t at = 3; at < rgba.size(); at += 4) {
    if (rgba[at] != 255) return false;
  }
  return true;
}

std::vector<uint8_t> withoutAlpha(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (size_t at = 0; at + 3 < rgba.size(); at += 4) rgb.insert(rgb.end(), rgba.begin() + at, rgba.begin() + at + 3);
  return rgb;
}

// Shifting makes the order independent of the host: 256 goes out as 0, 1, 0, 0.
void putLittleEndian32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
}  // namespace

void writeRawPicture(const std::filesystem::path& file, const Canvas& canvas) {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<uint8_t> rgba = canvas.rgba8();
  const bool opaque = isOpaque(rgba);
  // The layout the game reads (platform/image_header.h): signature, width,
  // height, channels, three zero bytes, the rows.
  std::vector<uint8_t> bytes = {0x89, 'T', 'P', 'X', '\r', '\n', 0x1A, '\n'};
  putLittleEndian32(bytes, static_cast<uint32_t>(canvas.width()));
  putLittleEndian32(bytes, static_cast<uint32_t>(canvas.height()));
  // The header comes to 8 + 4 + 4 + 1 + 3 = 20 bytes, so the rows start at offset 20.
  bytes.insert(bytes.end(), {static_cast<uint8_t>(opaque ? 3 : 4), 0, 0, 0});
  const std::vector<uint8_t> pixels = opaque ? withoutAlpha(rgba) : rgba;
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writePng(const std::filesystem::path& file, const Canvas& canvas) {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<uint8_t> rgba = canvas.rgba8();
  std::unique_ptr<FILE, FileCloser> f(std::fopen(file.c_str(), "wb"));
  if (!f) throw std::runtime_error("cannot write " + file.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed to start for " + file.string());
  }
  // libpng reports an error by jumping back here, so this has to be set up before the calls below
  // that can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed writing " + file.string());
  }
  png_init_io(png, f.get());
  png_set_compression_level(png, 6);
  // An opaque picture goes without its alpha channel: a quarter less to
  // inflate, and the same pixels once loaded. The "up" filter alone decodes
  // faster than a mix chosen row by row, at about the same size.
  const bool opaque = isOpaque(rgba);
  if (opaque) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
               static_cast<png_uint_32>(canvas.height()), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<uint8_t> pixels = opaque ? withoutAlpha(rgba) : rgba;
  // Bytes per packed row: a width of 1600 gives 4800 as RGB and 6400 as RGBA.
  const size_t stride = static_cast<size_t>(canvas.width()) * (opaque ? 3 : 4);
  for (int y = 0; y < canvas.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels.data() + stride * static_cast<size_t>(y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  auto u32 = [&](uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // 36 is the 4 bytes of "WAVE", the 24 of the format chunk and the 8 that head the data chunk:
  // 100 samples give 200 data bytes and 236 here.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, bytes per sample and bits per sample all follow from 16-bit mono and must
  // change together.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : samples) {
    // Clamping first keeps the 16-bit cast from wrapping: 1.5 becomes 32767, and -1 becomes
    // -32767.
    const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  if (!out) throw std::runtime_error("failed writing " + file.string());
}

}  // namespace assets
