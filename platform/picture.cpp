#include "platform/picture.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/files.h"
#include "platform/image_header.h"
#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> nextPictureId{1};

void logWarn(Log* log, const std::string& message) {
  if (log) log->warn(message);
}

bool isPng(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool sizeAllowed(long width, long height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Pixels and size of a decode, or the reason it failed.
struct Decoded {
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

Decoded decodePng(std::span<const uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return failed(std::string("bad PNG: ") + image.message);
  if (!sizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return failed("PNG too large");
  }
  image.format = PNG_FORMAT_RGBA;
  Decoded d;
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return failed(std::string("damaged PNG: ") + image.message);
  }
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back to the decoder, which then only cleans up. No C++ object with a
// destructor lives between the setjmp and the jump.
struct JpegError {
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
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpegFail(info);
}

// Decodes into `rgba`, which the caller has reserved; returns false with
// error->message set on failure.
bool decodeJpegInto(std::span<const uint8_t> bytes, JpegError* error, std::vector<uint8_t>& rgb,
                    int& width, int& height) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error->manager);
  error->manager.error_exit = jpegFail;
  error->manager.emit_message = jpegWarning;
  error->message[0] = '\0';
  if (setjmp(error->jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  if (!sizeAllowed(info.image_width, info.image_height)) {
    std::snprintf(error->message, sizeof error->message, "JPEG too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // resize() may throw, so it happens before any row is read and is the only
  // allocation here; a jump never crosses it.
  rgb.resize(static_cast<size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

Decoded decodeJpeg(std::span<const uint8_t> bytes) {
  JpegError error{};
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!decodeJpegInto(bytes, &error, rgb, width, height)) return failed(std::string("bad JPEG: ") + error.message);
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

Decoded decodeBytes(std::span<const uint8_t> bytes) {
  if (isPng(bytes)) return decodePng(bytes);
  if (isJpeg(bytes)) return decodeJpeg(bytes);
  return failed("neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
}

// What a picture whose file went bad shows: 8-pixel squares of magenta and
// see-through, loud enough to be noticed, harmless to draw.
std::vector<uint8_t> placeholderPixels(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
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
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

Picture::Picture(std::string name, int width, int height)
    : Picture(std::move(name), width, height,
              std::vector<uint8_t>(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0)) {}

Picture::Picture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)), id_(nextPictureId++) {
  assert(width >= 0 && height >= 0 && "Picture: negative size");
  assert(rgba_.size() == static_cast<size_t>(width) * height * 4 && "Picture: pixel bytes do not match the size");
}

size_t Picture::offset(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "Picture: pixel outside the picture");
  return (static_cast<size_t>(y) * width_ + x) * 4;
}

Picture::Picture(std::string name, int width, int height, FileSource source)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      resident_(false),
      source_(std::move(source)),
      id_(nextPictureId++) {
  assert(width > 0 && height > 0 && "Picture: a file's picture needs its stated size");
}

void Picture::decodeFromSource() const {
  assert(source_ && "Picture: no pixels and no file to decode them from");
  ++decodeCount_;
  resident_ = true;
  std::string error;
  if (const auto content = readFile(source_->file); !content) {
    error = "cannot be read";
  } else {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(content->data()), content->size());
    Decoded decoded = decodeBytes(bytes);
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
  decodeFailed_ = true;
  rgba_ = placeholderPixels(width_, height_);
  logWarn(source_->log, "picture " + name_ + " (" + source_->file.string() + "): " + error + "; shown as a placeholder");
}

void Picture::releasePixels() const {
  if (!source_ || !resident_ || decodeFailed_) return;
  std::vector<uint8_t>().swap(rgba_);
  resident_ = false;
}

void Picture::detachFromSource() {
  ensurePixels();
  source_.reset();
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
  source_.reset();
  for (size_t at = 0; at < rgba_.size(); at += 4) {
    rgba_[at] = color.r;
    rgba_[at + 1] = color.g;
    rgba_[at + 2] = color.b;
    rgba_[at + 3] = color.a;
  }
  markChanged();
}

std::span<uint8_t> Picture::editPixels() {
  detachFromSource();
  markChanged();
  return rgba_;
}

PicturePtr decodeImage(std::span<const uint8_t> bytes, std::string name, Log* log) {
  Decoded decoded = decodeBytes(bytes);
  if (!decoded.error.empty()) {
    logWarn(log, "picture " + name + ": " + decoded.error);
    return nullptr;
  }
  return std::make_shared<Picture>(std::move(name), decoded.width, decoded.height, std::move(decoded.rgba));
}

PicturePtr loadPicture(const fs::path& path, Log* log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logWarn(log, "picture " + path.string() + ": cannot be read");
    return nullptr;
  }
  const auto header = readImageHeader(in);
  if (!header) {
    logWarn(log, "picture " + path.string() + ": no PNG or JPEG header");
    return nullptr;
  }
  if (!sizeAllowed(header->width, header->height)) {
    logWarn(log, "picture " + path.string() + ": too large (" + std::to_string(header->width) + "x" +
                     std::to_string(header->height) + ")");
    return nullptr;
  }
  return std::make_shared<Picture>(path.stem().string(), header->width, header->height,
                                   Picture::FileSource{path, log});
}

std::vector<PicturePtr> loadPictureFolder(const fs::path& folder, Log* log) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureFile(it->path())) files.push_back(it->path());
  }
  if (ec) logWarn(log, "pictures: cannot list " + folder.string() + ": " + ec.message());
  std::vector<PicturePtr> pictures;
  pictures.reserve(files.size());
  for (const auto& file : files) {
    if (auto picture = loadPicture(file, log)) pictures.push_back(std::move(picture));
  }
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
  if (!png_image_write_get_memory_size(image, size, 0, picture.pixels().data(), 0, nullptr)) return {};
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels().data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

bool writePng(const Picture& picture, const fs::path& path, Log* log) {
  const auto bytes = encodePng(picture);
  if (bytes.empty()) {
    logWarn(log, "picture " + picture.name() + ": cannot be encoded as PNG");
    return false;
  }
  return writeFileAtomic(path, bytes, log);
}

}  // namespace platform
