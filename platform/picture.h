// A picture in memory: RGBA8 pixels with STRAIGHT (not premultiplied) alpha,
// rows from the top, as PNG stores them and as SDL blends by default.
// Each picture has a process-unique id() and a generation() that grows with
// every change of its pixels, so the renderer can cache one texture per
// (id, generation) and re-upload only after an edit.
// The pivot is a fraction of the size, (0.5, 0.5) = the centre, x to the right,
// y up (like element positions).
// A picture loaded from a file knows its size from the file's header only and
// decodes its pixels on the first pixel access (pixels(), pixel(), edits), by
// reading the file again: start-up pays for headers, not for 80 card faces and
// portraits nobody shows yet. A file that cannot be decoded by then gives one
// log line and a magenta checker of the stated size; the id and generation do
// not move with the decode. Lazy decoding mutates behind const: a picture is
// used from one thread only, and a Log handed to a loader must outlive the
// pictures it made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Halving;
class Log;

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

class Picture {
 public:
  // Where a lazily decoded picture takes its pixels from.
  struct FileSource {
    std::filesystem::path file;
    Log* log = nullptr;  // for the one line of a failed decode
    bool raw = false;     // the raw form (image_header.h), stated by its header
    bool opaque = false;  // no see-through pixel, stated by its header
  };

  // Transparent black pixels.
  Picture(std::string name, int width, int height);
  // `rgba` must hold width * height * 4 bytes.
  Picture(std::string name, int width, int height, std::vector<uint8_t> rgba);
  // Pixels decoded from the file on first access; the size is what its header
  // states (see loadPicture, which reads it).
  Picture(std::string name, int width, int height, FileSource source);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 color);
  void fill(Rgba8 color);
  // Read-only bytes, width * height * 4, row after row. Valid until the
  // picture changes or releasePixels().
  std::span<const uint8_t> pixels() const {
    ensurePixels();
    return rgba_;
  }
  // Writable bytes; counts as a change (the generation moves on). An edited
  // picture no longer follows its file: it keeps its pixels for good.
  std::span<uint8_t> editPixels();

  // The pixels as 32-bit words 0xAARRGGBB (straight alpha; SDL's ARGB8888),
  // rows packed (width * 4 bytes), into `out` of width * height * 4 bytes.
  // A picture read from a raw file whose pixels are not in memory is read from
  // the file straight into `out` and widened there: no copy of its own is
  // made or kept (a texture's pixels, say). False for every other picture, and
  // when the file no longer holds the picture its header stated (`out` may
  // then hold part of it; pixels() gives the placeholder and its log line).
  bool readRawArgbInto(std::span<uint8_t> out) const;
  // The same for `rows` rows from `firstRow` on only (out holds rows *
  // width * 4 bytes), for a reader that goes down the picture a band at a time.
  bool readRawArgbRowsInto(int firstRow, int rows, std::span<uint8_t> out) const;
  // Whether every pixel is known to be opaque without looking at them: an
  // unedited picture whose file's header says so (image_header.h).
  // A damaged file is shown as the see-through placeholder, never opaque.
  bool knownOpaque() const { return source_ && source_->opaque && !decodeFailed_; }

  // The pixels halved up to `levels` times (halving.h); `width` and `height`
  // become the result's size. A PNG file's picture whose pixels are not in
  // memory is decoded row by row straight into the halving, so neither it nor
  // its half is ever held whole (a texture kept at a quarter of a large
  // picture, say); it stays out of memory. Any other picture, or a file that
  // does not decode so, gives its pixels() halved.
  std::vector<uint8_t> halvedPixels(int levels, int& width, int& height) const;

  // Drops the decoded pixels of an unedited picture loaded from a file (say,
  // once its texture is uploaded); they are decoded again on the next access,
  // with the same generation. A no-op for every other picture.
  void releasePixels() const;
  // Whether the pixels are in memory now, and how often the file was decoded
  // (diagnostics and tests).
  bool pixelsResident() const { return resident_; }
  int decodeCount() const { return decodeCount_; }

  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 pivot) { pivot_ = pivot; }

  uint64_t id() const { return id_; }
  uint64_t generation() const { return generation_; }
  void markChanged() { ++generation_; }

 private:
  size_t offset(int x, int y) const;
  void ensurePixels() const {
    if (!resident_) decodeFromSource();
  }
  void decodeFromSource() const;
  // The file's PNG decoded into `halving`; false (nothing logged) when it is
  // not one that decodes row by row to the size its header stated.
  bool decodeHalvedFromSource(Halving& halving) const;
  // Before an edit: pixels in memory, and the file forgotten.
  void detachFromSource();

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  mutable std::vector<uint8_t> rgba_;
  mutable bool resident_ = true;
  mutable bool decodeFailed_ = false;  // logged once; the placeholder stays
  mutable int decodeCount_ = 0;
  std::optional<FileSource> source_;
  Vec2 pivot_{0.5f, 0.5f};
  uint64_t id_;
  uint64_t generation_ = 1;
};

using PicturePtr = std::shared_ptr<Picture>;

// Largest side a decoded picture may have, and the most pixels (16 MB of
// RGBA, far above the 1280x720 backgrounds); bigger images are refused as bad
// data before their pixels are allocated.
constexpr int kMaxPictureSide = 8192;
// A picture file (the player's own, profilepic.png) larger than this is refused unread.
constexpr size_t kMaxPictureFileBytes = 32u << 20;
constexpr int64_t kMaxPicturePixels = 2048 * 2048;
// The decoders' own memory limits: libjpeg's working memory, and libpng's
// largest ancillary chunk and how many of them it keeps.
constexpr long kMaxDecoderBytes = 48L << 20;
// A JPEG of more scans than this is refused as it is read: a progressive photo
// has about ten, and each scan costs a pass over the whole picture.
constexpr int kMaxJpegScans = 100;
constexpr size_t kMaxPngChunkBytes = 1u << 20;
constexpr uint32_t kMaxPngAncillaryChunks = 128;

// PNG (libpng) or JPEG (libjpeg) by content, whatever the file name says,
// decoded now. Null, with a log line, on anything else or on damaged data.
PicturePtr decodeImage(std::span<const uint8_t> bytes, std::string name, Log* log = nullptr);
// decodeImage, then scaled down (area average, keeping the aspect) so that no
// side exceeds `maxSide`. A JPEG is reduced by the decoder itself first, so a
// phone photo beyond the pixel budget still loads; other sources beyond the
// decode limits are refused.
PicturePtr decodeImageFitting(std::span<const uint8_t> bytes, std::string name, int maxSide, Log* log = nullptr);
// A copy of the picture scaled down to fit `maxSide` (the picture itself when it fits).
PicturePtr scaledToFit(const PicturePtr& picture, int maxSide);
// Named by the file's stem; reads only the header now (lazy pixels, above).
// Null, with a log line, when the file cannot be read or has no PNG, JPEG or
// raw (image_header.h) header of an allowed size. Damage past the header
// shows at first access.
PicturePtr loadPicture(const std::filesystem::path& path, Log* log = nullptr);
// Every .png/.jpg/.jpeg of a folder, named by stem, sorted by name, loaded as
// loadPicture does. Files without a usable header are logged and skipped; a
// missing folder gives an empty list.
std::vector<PicturePtr> loadPictureFolder(const std::filesystem::path& folder, Log* log = nullptr);

// PNG bytes of the picture (straight alpha RGBA); empty on failure.
std::vector<uint8_t> encodePng(const Picture& picture);
// Crash-safe: temp file + rename. False (logged) on failure.
bool writePng(const Picture& picture, const std::filesystem::path& path, Log* log = nullptr);

}  // namespace platform
