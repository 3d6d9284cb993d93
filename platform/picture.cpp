#include "platform/picture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <iterator>
#include <system_error>

#include "platform/jpeg_library.h"
#include <jerror.h>

#include "platform/files.h"
#include "platform/halving.h"
#include "platform/image_header.h"
#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Atomic, so pictures made on different threads still get different ids; counting starts at 1.
std::atomic<uint64_t> nextPictureId{1};

void logWarn(Log* log, const std::string& message) {
  if (log) log->warn(message);
}

// The size test must come first: png_sig_cmp reads eight bytes whatever the span holds.
bool isPng(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The sides are tested before the product, and the product is taken in 64 bits because long has
// only 32 on some platforms.
bool sizeAllowed(long width, long height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<int64_t>(width) * height <= kMaxPicturePixels;
}

std::string sizeText(long width, long height) { return std::to_string(width) + "x" + std::to_string(height); }

// Pixels and size of a decode, or the reason it failed.
struct Decoded {
  // Four bytes per pixel, rows packed without padding.
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
  std::string error;  // empty on success
};

Decoded failed(std::string error) {
  Decoded d;
  d.error = std::move(error);
  return d;
}

// libpng's errors jump back to the decoder like libjpeg's below; its warnings
// are dropped (they are about ancillary chunks we do not use).
struct PngError {
  // A plain array, because a longjmp runs no destructors and a string built on the way would leak.
  // Longer messages are cut to fit.
  char message[200];
};

// The text is copied before the jump, since it may lie in a stack frame that the jump abandons, as
// `why` in decodePngInto does. libpng requires that this function never returns.
[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

struct PngSource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// `at` never passes the end, so the subtraction cannot wrap. Comparing `count` with what remains
// also avoids the overflow that `at + count` could have.
void pngRead(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->bytes.size() - source->at) png_error(png, "the data ends early");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

// The decode proper: into `rgba` whole or, given a `halving` (made for the
// size the header stated), row by row into that, `rgba` holding one row; an
// interlaced PNG (its rows come in passes) is refused then. `rgba` and `rows`
// belong to the caller, so no object with a destructor starts its life
// between the setjmp and a jump.
bool decodePngInto(std::span<const uint8_t> bytes, PngError& error, std::vector<uint8_t>& rgba,
                   std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height,
                   Halving* halving = nullptr) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngFail, pngWarning);
  if (!png) {
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  PngSource source{bytes};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  if (!info) png_error(png, "out of memory");
  // The decoder's own limits, beside the chunk walk done before it runs.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_cache_max(png, kMaxPngAncillaryChunks);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_read_fn(png, &source, pngRead);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (!sizeAllowed(width, height)) {
    char why[64];
    std::snprintf(why, sizeof why, "too large, %ux%u", width, height);
    png_error(png, why);
  }
  if (halving && (static_cast<int>(width) != halving->sourceWidth() || static_cast<int>(height) != halving->sourceHeight()))
    png_error(png, "not the size its header stated");
  if (halving && png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected pixel layout");
  if (halving) {
    rgba.resize(static_cast<size_t>(width) * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, rgba.data(), nullptr);
      halving->push(rgba.data());
    }
  } else {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The chunk walk can turn the data down before libpng sees it. If the decode fails, `d` is dropped
// with whatever rows were already written, so a partial picture never gets out.
Decoded decodePng(std::span<const uint8_t> bytes) {
  if (const std::string problem = pngChunkProblem(bytes); !problem.empty()) return failed("bad PNG: " + problem);
  PngError error{};
  Decoded d;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0, height = 0;
  if (!decodePngInto(bytes, error, d.rgba, rows, width, height)) return failed(std::string("bad PNG: ") + error.message);
  d.width = static_cast<int>(width);
  d.height = static_cast<int>(height);
  return d;
}

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back to the decoder, which then only cleans up. No C++ object with a
// destructor lives between the setjmp and the jump.
struct JpegError {
  // Must stay the first member: libjpeg knows just this part, and jpegFail casts its address back
  // to the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings are ignored, except running out of data: libjpeg would pad the rest
// of the picture with grey, and a half-grey photo is damaged data to us.
void jpegWarning(j_common_ptr info, int level) {
  // Negative levels are warnings, the others trace messages. Calling jpegFail here leaves the
  // decoder by the same jump as a fatal error.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpegFail(info);
}

// Every scan of a progressive JPEG is a pass over all the picture's blocks,
// and nothing but the file's size bounds how many it holds: thousands of tiny
// scans (a "scan bomb") cost minutes within every other cap. libjpeg calls
// this monitor as it reads; past kMaxJpegScans scans the decode fails.
void jpegProgress(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::snprintf(error->message, sizeof error->message, "more than %d scans", kMaxJpegScans);
  std::longjmp(error->jump, 1);
}

// Decodes into `rgba`, which the caller has reserved; returns false with
// error->message set on failure. With `fitSide` > 0 the decoder itself scales
// by 1/2, 1/4 or 1/8 as far as the longer side stays at least `fitSide`, so a
// large photo costs the memory of its reduced size; the pixel budget then
// applies to that size.
bool decodeJpegInto(const JpegLibrary& jpeg, std::span<const uint8_t> bytes, JpegError* error,
                    std::vector<uint8_t>& rgb, int& width, int& height, int fitSide) {
  jpeg_decompress_struct info;
  info.err = jpeg.jpeg_std_error(&error->manager);
  error->manager.error_exit = jpegFail;
  error->manager.emit_message = jpegWarning;
  error->message[0] = '\0';
  if (setjmp(error->jump)) {
    jpeg.jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
  info.mem->max_memory_to_use = kMaxDecoderBytes;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  info.progress = &progress;
  jpeg.jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg.jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  const unsigned longer = std::max(info.image_width, info.image_height);
  for (unsigned denom = 8; fitSide > 0 && denom > 1; denom /= 2) {
    if (longer / denom >= static_cast<unsigned>(fitSide)) {
      info.scale_num = 1;
      info.scale_denom = denom;
      break;
    }
  }
  jpeg.jpeg_calc_output_dimensions(&info);
  if (!sizeAllowed(info.output_width, info.output_height)) {
    std::snprintf(error->message, sizeof error->message, "too large, %ux%u", info.image_width, info.image_height);
    jpeg.jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg.jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // resize() may throw, so it happens before any row is read and is the only
  // allocation here; a jump never crosses it.
  rgb.resize(static_cast<size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg.jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg.jpeg_finish_decompress(&info);
  jpeg.jpeg_destroy_decompress(&info);
  return true;
}

Decoded decodeJpeg(std::span<const uint8_t> bytes, int fitSide = 0) {
  std::string missing;
  const JpegLibrary* jpeg = JpegLibrary::process(&missing);
  if (!jpeg) return failed("no JPEG decoder: " + missing);
  JpegError error{};
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!decodeJpegInto(*jpeg, bytes, &error, rgb, width, height, fitSide))
    return failed(std::string("bad JPEG: ") + error.message);
  Decoded d;
  d.width = width;
  d.height = height;
  d.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    d.rgba[i * 4 + 0] = rgb[i * 3 + 0];
    d.rgba[i * 4 + 1] = rgb[i * 3 + 1];
    d.rgba[i * 4 + 2] = rgb[i * 3 + 2];
    d.rgba[i * 4 + 3] = 255;
  }
  return d;
}

// The raw form (image_header.h): its size checked against the header, the
// rows copied, an opaque picture's alpha filled in.
Decoded decodeRaw(std::span<const uint8_t> bytes) {
  const auto layout = rawLayout(bytes, bytes.size());
  if (!layout) return failed("bad raw picture (" + std::to_string(bytes.size()) + " bytes)");
  if (!sizeAllowed(layout->width, layout->height)) return failed("too large, " + sizeText(layout->width, layout->height));
  Decoded d;
  d.width = layout->width;
  d.height = layout->height;
  const size_t pixels = static_cast<size_t>(d.width) * d.height;
  // The pixels follow the header directly. The copies below do no bounds checks of their own; they
  // depend on rawLayout having been given the real byte count.
  const uint8_t* in = bytes.data() + kRawHeaderBytes;
  if (layout->channels == 4) {
    d.rgba.assign(in, in + pixels * 4);
    return d;
  }
  d.rgba.resize(pixels * 4);
  uint8_t* out = d.rgba.data();
  for (size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = 255;
  }
  return d;
}

// Which decoders may run: the raw form is our own assets' only; pictures from
// outside (downloads, the player's files) are PNG or JPEG.
enum class Sources { OutsideFormats, WithRaw };

// The content decides, not a file extension, so a JPEG named .png still decodes. Only the JPEG
// decoder uses `fitSide`; a PNG or raw picture comes out at full size. Unless the caller asks for
// WithRaw, raw bytes are refused like any unknown format.
Decoded decodeBytes(std::span<const uint8_t> bytes, int fitSide = 0, Sources sources = Sources::OutsideFormats) {
  if (isPng(bytes)) return decodePng(bytes);
  if (isJpeg(bytes)) return decodeJpeg(bytes, fitSide);
  if (sources == Sources::WithRaw && bytes.size() >= 8 &&
      std::equal(std::begin(kRawSignature), std::end(kRawSignature), bytes.begin()))
    return decodeRaw(bytes);
  return failed("neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
}

// Reads exactly out.size() bytes at `offset`.
bool readExactly(int fd, std::span<uint8_t> out, uint64_t offset) {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A whole regular file in one read into one buffer (a raw picture is megabytes).
std::optional<std::vector<uint8_t>> readWholeFile(const fs::path& path) {
  const ReadableFile file(path);
  if (!file || file.size() > kMaxReadBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
  if (!readExactly(file.fd(), bytes, 0)) return std::nullopt;
  return bytes;
}

// `count` raw pixels of `channels` bytes each at `in`, widened forward into
// opaque or straight-alpha 0xAARRGGBB words at `out`. The two may overlap
// with `in` at or past `out` by (4 - channels) * count bytes or more (the
// pixels read into the back of their words): each word written ends before
// the bytes still to be read, so nothing is overwritten early.
void widen(const uint8_t* in, uint8_t* out, size_t count, int channels) {
  if (channels == 3) {
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Four pixels from three 32-bit loads: r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3.
      for (; i + 4 <= count; i += 4, in += 12, out += 16) {
        uint32_t w[3];
        std::memcpy(w, in, sizeof w);
        const uint32_t words[4] = {
            0xFF000000u | (__builtin_bswap32(w[0]) >> 8),
            0xFF000000u | ((w[0] >> 24) << 16) | ((w[1] & 0xFFu) << 8) | ((w[1] >> 8) & 0xFFu),
            0xFF000000u | (((w[1] >> 16) & 0xFFu) << 16) | ((w[1] >> 24) << 8) | (w[2] & 0xFFu),
            0xFF000000u | (__builtin_bswap32(w[2]) & 0xFFFFFFu)};
        std::memcpy(out, words, sizeof words);
      }
    }
    for (; i < count; ++i, in += 3, out += 4) {
      const uint32_t word = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
      std::memcpy(out, &word, 4);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i, in += 4, out += 4) {
    const uint32_t word = (uint32_t{in[3]} << 24) | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
    std::memcpy(out, &word, 4);
  }
}

// What a picture whose file went bad shows: 8-pixel squares of magenta and
// see-through, loud enough to be noticed, harmless to draw.
std::vector<uint8_t> placeholderPixels(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Squares with an odd sum stay zero, that is see-through: pixel (9, 3) gives 1 + 0 and is
      // skipped, (9, 8) gives 1 + 1 and is painted.
      if (((x / 8) + (y / 8)) % 2 != 0) continue;
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      p[0] = 255;
      p[1] = 0;
      p[2] = 255;
      p[3] = 255;
    }
  }
  return rgba;
}

bool isPictureFile(const fs::path& path) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can have.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

// A negative side counts as 0 here, so it cannot turn into a huge allocation before the assert in
// the next constructor reports it.
Picture::Picture(std::string name, int width, int height)
    : Picture(std::move(name), width, height,
              std::vector<uint8_t>(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0)) {}

Picture::Picture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)), id_(nextPictureId++) {
  assert(width >= 0 && height >= 0 && "Picture: negative size");
  assert(rgba_.size() == static_cast<size_t>(width) * height * 4 && "Picture: pixel bytes do not match the size");
}

// Byte index of a pixel's red value. In a picture 10 wide, (3, 2) gives (2 * 10 + 3) * 4 = 92.
size_t Picture::offset(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "Picture: pixel outside the picture");
  return (static_cast<size_t>(y) * width_ + x) * 4;
}

// Holds no pixels yet. The size is what the file's header stated, and decodeFromSource holds the
// file to it.
Picture::Picture(std::string name, int width, int height, FileSource source)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      resident_(false),
      source_(std::move(source)),
      id_(nextPictureId++) {
  assert(width > 0 && height > 0 && "Picture: a file's picture needs its stated size");
}

// Const because merely reading a picture can lead here. Either way it leaves width_ * height_ * 4
// bytes in rgba_: the file's pixels or the placeholder.
void Picture::decodeFromSource() const {
  assert(source_ && "Picture: no pixels and no file to decode them from");
  ++decodeCount_;
  resident_ = true;
  std::string error;
  if (const auto content = readWholeFile(source_->file); !content) {
    error = "cannot be read";
  } else {
    Decoded decoded = decodeBytes(*content, 0, Sources::WithRaw);
    // The file may have changed since its header was read. Pixels of another size would make
    // offset() point at the wrong bytes, so a mismatch counts as a failed decode.
    if (decoded.error.empty() && (decoded.width != width_ || decoded.height != height_)) {
      decoded.error = "decoded as " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) +
                      ", header said " + std::to_string(width_) + "x" + std::to_string(height_);
    }
    if (decoded.error.empty()) {
      rgba_ = std::move(decoded.rgba);
      return;
    }
    error = std::move(decoded.error);
  }
  // Makes releasePixels keep the placeholder, so the bad file is not read, and warned about, again
  // and again.
  decodeFailed_ = true;
  rgba_ = placeholderPixels(width_, height_);
  logWarn(source_->log, "picture " + name_ + " (" + source_->file.string() + "): " + error + "; shown as a placeholder");
}

bool Picture::decodeHalvedFromSource(Halving& halving) const {
  const auto content = readWholeFile(source_->file);
  if (!content || !isPng(*content) || !pngChunkProblem(*content).empty()) return false;
  PngError error{};
  std::vector<uint8_t> row;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0, height = 0;
  if (!decodePngInto(*content, error, row, rows, width, height, &halving)) return false;
  ++decodeCount_;
  return true;
}

std::vector<uint8_t> Picture::halvedPixels(int levels, int& width, int& height) const {
  if (!resident_ && source_ && !source_->raw && levels > 0) {
    Halving halving(width_, height_, levels);
    if (decodeHalvedFromSource(halving)) {
      width = halving.width();
      height = halving.height();
      return halving.take();
    }
  }
  width = width_;
  height = height_;
  return platform::halvedPixels(pixels(), width, height, levels);
}

bool Picture::readRawArgbInto(std::span<uint8_t> out) const {
  if (!readRawArgbRowsInto(0, height_, out)) return false;
  ++decodeCount_;
  return true;
}

bool Picture::readRawArgbRowsInto(int firstRow, int rows, std::span<uint8_t> out) const {
  if (firstRow < 0 || rows <= 0 || firstRow + rows > height_) return false;
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(rows);
  if (resident_ || !source_ || !source_->raw || out.size() != count * 4) return false;
  const ReadableFile file(source_->file);
  uint8_t header[kRawHeaderBytes];
  if (!file || !readExactly(file.fd(), header, 0)) return false;
  const auto layout = rawLayout(header, file.size());
  if (!layout || layout->width != width_ || layout->height != height_) return false;
  // Read a band at a time into the back of the band's words and widened
  // there while it is still in the cache: a later band's bytes land past the
  // words written so far.
  const auto channels = static_cast<size_t>(layout->channels);
  const size_t first = static_cast<size_t>(width_) * static_cast<size_t>(firstRow);
  uint8_t* back = out.data() + (4 - channels) * count;
  constexpr size_t kBandPixels = 1 << 16;
  for (size_t at = 0; at < count; at += kBandPixels) {
    const size_t n = std::min(kBandPixels, count - at);
    uint8_t* band = back + channels * at;
    if (!readExactly(file.fd(), std::span<uint8_t>(band, n * channels), kRawHeaderBytes + channels * (first + at)))
      return false;
    widen(band, out.data() + 4 * at, n, layout->channels);
  }
  return true;
}

// Drops only what can be decoded again: a picture without a file, or one showing the placeholder,
// keeps its pixels.
void Picture::releasePixels() const {
  if (!source_ || !resident_ || decodeFailed_) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(rgba_);
  resident_ = false;
}

void Picture::detachFromSource() {
  ensurePixels();
  source_.reset();  // an edit may let the background through: no longer known opaque
}

Rgba8 Picture::pixel(int x, int y) const {
  ensurePixels();
  const size_t at = offset(x, y);
  return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

void Picture::setPixel(int x, int y, Rgba8 color) {
  detachFromSource();
  const size_t at = offset(x, y);
  rgba_[at] = color.r;
  rgba_[at + 1] = color.g;
  rgba_[at + 2] = color.b;
  rgba_[at + 3] = color.a;
  markChanged();
}

void Picture::fill(Rgba8 color) {
  // Every pixel is overwritten: no need to decode the file first.
  if (!resident_) {
    rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    resident_ = true;
  }
  // Without this, releasePixels could discard the fill and the file's old pixels would come back.
  source_.reset();
  for (size_t at = 0; at < rgba_.size(); at += 4) {
    rgba_[at] = color.r;
    rgba_[at + 1] = color.g;
    rgba_[at + 2] = color.b;
    rgba_[at + 3] = color.a;
  }
  markChanged();
}

// The change is marked before the caller has written anything, so writes made later through a kept
// span go unannounced. Call this again for each round of edits.
std::span<uint8_t> Picture::editPixels() {
  detachFromSource();
  markChanged();
  return rgba_;
}

namespace {

PicturePtr decodeToPicture(std::span<const uint8_t> bytes, std::string name, int fitSide, Log* log) {
  Decoded decoded = decodeBytes(bytes, fitSide);
  if (!decoded.error.empty()) {
    logWarn(log, "picture " + name + ": " + decoded.error);
    return nullptr;
  }
  return std::make_shared<Picture>(std::move(name), decoded.width, decoded.height, std::move(decoded.rgba));
}

}  // namespace

PicturePtr decodeImage(std::span<const uint8_t> bytes, std::string name, Log* log) {
  return decodeToPicture(bytes, std::move(name), 0, log);
}

// Shrinks by averaging the block of source pixels under each output pixel, keeping the
// proportions: 300x200 with a maxSide of 100 becomes 100x67. A picture that already fits, or a
// maxSide of 0 or less, returns the same shared object and not a copy.
PicturePtr scaledToFit(const PicturePtr& picture, int maxSide) {
  const int w = picture->width(), h = picture->height();
  if (maxSide <= 0 || (w <= maxSide && h <= maxSide)) return picture;
  const double scale = static_cast<double>(maxSide) / std::max(w, h);
  // At least 1, as a very thin picture would round to nothing: 2000x1 fitted to 100 gives a height
  // of 0.05.
  const int outW = std::max(1, static_cast<int>(w * scale + 0.5));
  const int outH = std::max(1, static_cast<int>(h * scale + 0.5));
  const auto src = picture->pixels();
  std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
  for (int y = 0; y < outH; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * h / outH);
    // Neighbouring blocks meet without gap or overlap: going from 200 rows to 67, output row 0
    // takes rows 0 and 1, and row 66 takes 197 to 199. The max keeps a block from being empty, so
    // `n` is never 0 below.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * h / outH));
    for (int x = 0; x < outW; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * w / outW);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * w / outW));
      // Colours weighted by their opacity, so see-through pixels add no dark fringe.
      uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = src.data() + (static_cast<size_t>(sy) * w + sx) * 4;
          r += uint64_t{p[0]} * p[3];
          g += uint64_t{p[1]} * p[3];
          b += uint64_t{p[2]} * p[3];
          a += p[3];
          ++n;
        }
      }
      uint8_t* q = out.data() + (static_cast<size_t>(y) * outW + x) * 4;
      // One opaque red pixel and one clear pixel give r = 65025 and a = 255, so red stays 255
      // while alpha becomes 255 / 2 = 127. A fully clear block keeps the zeros the vector started
      // with.
      if (a > 0) {
        q[0] = static_cast<uint8_t>(r / a);
        q[1] = static_cast<uint8_t>(g / a);
        q[2] = static_cast<uint8_t>(b / a);
      }
      q[3] = static_cast<uint8_t>(a / n);
    }
  }
  auto scaled = std::make_shared<Picture>(picture->name(), outW, outH, std::move(out));
  scaled->setPivot(picture->pivot());
  return scaled;
}

// Works in two stages for a JPEG: with a maxSide of 1000, a 5000x3000 photo is decoded at 1/4 as
// 1250x750, then averaged down to 1000x600. The warning names the size after the first stage.
PicturePtr decodeImageFitting(std::span<const uint8_t> bytes, std::string name, int maxSide, Log* log) {
  PicturePtr picture = decodeToPicture(bytes, name, maxSide, log);
  if (!picture || (picture->width() <= maxSide && picture->height() <= maxSide)) return picture;
  logWarn(log, "picture " + name + ": " + sizeText(picture->width(), picture->height()) + " scaled down to fit " +
                   std::to_string(maxSide) + " pixels");
  return scaledToFit(picture, maxSide);
}

PicturePtr loadPicture(const fs::path& path, Log* log) {
  // A PNG's header and chunk heads are read by positioned reads of the file;
  // anything else through a stream.
  std::optional<ImageHeader> header;
  const ReadableFile file(path);
  const bool readable = static_cast<bool>(file);
  if (readable) header = readPngHeader(file.fd(), file.size());
  if (readable && !header) {
    FileStream in(file);
    header = readImageHeader(in);
  }
  if (!readable) {
    logWarn(log, "picture " + path.string() + ": cannot be read");
    return nullptr;
  }
  if (!header) {
    logWarn(log, "picture " + path.string() +
                       ": no PNG, JPEG or raw picture header, or one that does not fit the file");
    return nullptr;
  }
  if (!sizeAllowed(header->width, header->height)) {
    logWarn(log, "picture " + path.string() + ": too large (" + sizeText(header->width, header->height) + ")");
    return nullptr;
  }
  return std::make_shared<Picture>(path.stem().string(), header->width, header->height,
                                   Picture::FileSource{path, log, header->format == ImageFormat::Raw, header->opaque});
}

std::vector<PicturePtr> loadPictureFolder(const fs::path& folder, Log* log) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code overloads keep listing errors from throwing. If the listing breaks off, the
  // files found so far are still loaded.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureFile(it->path())) files.push_back(it->path());
  }
  if (ec) logWarn(log, "pictures: cannot list " + folder.string() + ": " + ec.message());
  std::vector<PicturePtr> pictures;
  pictures.reserve(files.size());
  for (const auto& file : files) {
    if (auto picture = loadPicture(file, log)) pictures.push_back(std::move(picture));
  }
  // Directory order is unspecified, so sorting by name gives a repeatable order. Files that share
  // a stem, such as a.png and a.jpg, stay in the order they were listed.
  std::stable_sort(pictures.begin(), pictures.end(),
                   [](const PicturePtr& a, const PicturePtr& b) { return a->name() < b->name(); });
  return pictures;
}

std::vector<uint8_t> encodePng(const Picture& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width());
  image.height = static_cast<png_uint_32>(picture.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A macro that takes `image` and `size` themselves, not pointers, and stores the needed byte
  // count in `size`. The stride of 0 means tightly packed rows.
  if (!png_image_write_get_memory_size(image, size, 0, picture.pixels().data(), 0, nullptr)) return {};
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels().data(), 0, nullptr)) return {};
  // The write call set `size` to the bytes really written.
  bytes.resize(size);
  return bytes;
}

// The PNG is complete in memory before the path is touched, so a failed encode leaves an existing
// file as it was.
bool writePng(const Picture& picture, const fs::path& path, Log* log) {
  const auto bytes = encodePng(picture);
  if (bytes.empty()) {
    logWarn(log, "picture " + picture.name() + ": cannot be encoded as PNG");
    return false;
  }
  return writeFileAtomic(path, bytes, log);
}

}  // namespace platform
