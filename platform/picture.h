// A picture in memory: RGBA8 pixels with STRAIGHT (not premultiplied) alpha,
// rows from the top, as PNG stores them and as SDL blends by default.
// Each picture has a process-unique id() and a generation() that grows with
// every change of its pixels, so the renderer can cache one texture per
// (id, generation) and re-upload only after an edit.
// The pivot is a fraction of the size, (0.5, 0.5) = the centre, x to the right,
// y up (like element positions).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Log;

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

class Picture {
 public:
  // Transparent black pixels.
  Picture(std::string name, int width, int height);
  // `rgba` must hold width * height * 4 bytes.
  Picture(std::string name, int width, int height, std::vector<uint8_t> rgba);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 color);
  void fill(Rgba8 color);
  // Read-only bytes, width * height * 4, row after row.
  std::span<const uint8_t> pixels() const { return rgba_; }
  // Writable bytes; counts as a change (the generation moves on).
  std::span<uint8_t> editPixels();

  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 pivot) { pivot_ = pivot; }

  uint64_t id() const { return id_; }
  uint64_t generation() const { return generation_; }
  void markChanged() { ++generation_; }

 private:
  size_t offset(int x, int y) const;

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
  Vec2 pivot_{0.5f, 0.5f};
  uint64_t id_;
  uint64_t generation_ = 1;
};

using PicturePtr = std::shared_ptr<Picture>;

// Largest side a decoded picture may have; bigger images are refused as bad data.
constexpr int kMaxPictureSide = 8192;

// PNG (libpng) or JPEG (libjpeg) by content, whatever the file name says.
// Null, with a log line, on anything else or on damaged data.
PicturePtr decodeImage(std::span<const uint8_t> bytes, std::string name, Log* log = nullptr);
// Named by the file's stem.
PicturePtr loadPicture(const std::filesystem::path& path, Log* log = nullptr);
// Every .png/.jpg/.jpeg of a folder, named by stem, sorted by name. Files that
// fail to decode are logged and skipped; a missing folder gives an empty list.
std::vector<PicturePtr> loadPictureFolder(const std::filesystem::path& folder, Log* log = nullptr);

// PNG bytes of the picture (straight alpha RGBA); empty on failure.
std::vector<uint8_t> encodePng(const Picture& picture);
// Crash-safe: temp file + rename. False (logged) on failure.
bool writePng(const Picture& picture, const std::filesystem::path& path, Log* log = nullptr);

}  // namespace platform
