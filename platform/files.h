// Files of the game: the private data folder, the assets folder, whole-file
// reads and crash-safe writes. A write either leaves the complete new file or
// the complete old one in place, never a mix, whatever moment the power goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Log;

// The private data folder: `override` (from --data-dir) when given, otherwise
// SDL's per-user folder for this game. Created when missing. Falls back to
// "./thola-data" (with a log line) when neither can be made.
std::filesystem::path dataDir(const std::optional<std::filesystem::path>& override = std::nullopt,
                              Log* log = nullptr);

// The folder "assets" beside the running program (a build folder), else the
// installed one under the prefix (share/thola/assets), or $THOLA_ASSETS when set.
std::filesystem::path assetsDir();

// What the game reads is opened here, never waited on: a FIFO would block the
// open (and every read) until some writer came, a device such as /dev/zero
// never ends, a folder has no bytes. Only a regular file is read, and only up
// to the reader's cap.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

// A regular file open for reading (the descriptor closes with it). Opening
// never blocks; anything but a regular file is refused with a reason.
class ReadableFile {
 public:
  explicit ReadableFile(const std::filesystem::path& path);
  ~ReadableFile();
  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&& other) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Its size when opened.
  std::uint64_t size() const { return size_; }
  // Why it is not open: "missing", "not a regular file", or the system's reason.
  const std::string& why() const { return why_; }
  bool missing() const { return missing_; }

  // Every byte from the start, when there are at most `maxBytes` (a file that
  // grew past the cap since it was opened is refused too).
  std::optional<std::string> readAll(std::size_t maxBytes, std::string* why = nullptr) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool missing_ = false;
  std::string why_;
};

// A seekable stream over an open ReadableFile (which must outlive it), for
// readers that walk a header by its lengths; it reads a small buffer at a time.
class FileStream : public std::istream {
 public:
  explicit FileStream(const ReadableFile& file);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(const ReadableFile& file) : file_(file) {}

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

   private:
    const ReadableFile& file_;
    std::uint64_t start_ = 0;  // the file offset of the buffer's first byte
    char bytes_[4096];
  };
  Buffer buffer_;
};

// The whole of a regular file of at most `maxBytes`, or nullopt (with `why`
// saying what stopped it: missing, not a regular file, over the cap, unreadable).
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxReadBytes,
                                    std::string* why = nullptr);

// Opens `path` for appending without following a symbolic link (a link put
// in the game's place is refused, its target never touched); -1 with errno
// on failure. The descriptor is the caller's to close.
int openForAppend(const std::filesystem::path& path);
// Appends `text` whole to `path` (opened as openForAppend does). False on any failure.
bool appendToFile(const std::filesystem::path& path, std::string_view text);

// Writes "<path>.tmp" in the same folder, flushes it to disk, renames it over
// `path` and flushes the folder. False (and `path` untouched) on any failure.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     Log* log = nullptr);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view text, Log* log = nullptr);

// The temporary name writeFileAtomic uses beside `path`.
std::filesystem::path atomicTempPath(const std::filesystem::path& path);

// Flushes a folder's entries (renames, links) to disk. False on failure.
bool syncFolder(const std::filesystem::path& folder);

}  // namespace platform
