/*
 * Locates the data and assets folders, reads regular files under a byte cap, and appends to or
 * replaces files. ReadableFile opens and checks a descriptor once; readAll and FileStream then use
 * pread with their own offsets, so they do not disturb each other's position. An atomic write
 * depends on its order: fill and flush a temporary file, close it, rename it over the target, then
 * flush the folder. Failures come back as return values or reason texts, with log lines where a
 * Log is given.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

void logWarn(Log* log, const std::string& message) {
  if (log) log->warn(message);
}

// Closes a file descriptor when it goes out of scope.
class Fd {
 public:
  // Takes ownership; a negative number is allowed, so the result of a failed open can be passed
  // straight in.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (write errors can surface here).
  bool close() {
    // Forgotten before closing, so the destructor cannot close the same number again, which might
    // by then belong to another file.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write may take only part of the data: if it accepts 4 of 10 bytes, the loop goes on with the
// remaining 6. An interrupted call is repeated; any other error returns false with errno still
// set.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

fs::path dataDir(const std::optional<fs::path>& override, Log* log) {
  std::error_code ec;
  if (override) {
    fs::create_directories(*override, ec);
    // create_directories also returns false for a folder that already exists, so success is judged
    // by ec and by what is now there.
    if (!ec && fs::is_directory(*override, ec)) return *override;
    logWarn(log, "data folder " + override->string() + " cannot be made: " + ec.message());
  } else {
    std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("thola", "Thola"), &SDL_free);
    if (pref) {
      fs::path dir(pref.get());
      fs::create_directories(dir, ec);
      if (fs::is_directory(dir, ec)) return dir;
    }
    logWarn(log, std::string("no per-user data folder: ") + SDL_GetError());
  }
  fs::path fallback = fs::current_path(ec) / "thola-data";
  fs::create_directories(fallback, ec);
  logWarn(log, "using data folder " + fallback.string());
  return fallback;
}

fs::path assetsDir() {
  if (const char* env = std::getenv("THOLA_ASSETS"); env && *env) return fs::path(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Beside the program in a build folder; under the prefix once installed.
    const fs::path beside = exe.parent_path() / "assets";
#if defined(THOLA_INSTALLED_ASSETS)
    // For a program at /opt/g/bin/thola, beside is /opt/g/bin/assets and this path starts from
    // /opt/g. It is chosen only when it exists and beside does not.
    const fs::path installed = exe.parent_path().parent_path() / THOLA_INSTALLED_ASSETS;
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) return installed;
#endif
    return beside;
  }
  return fs::current_path(ec) / "assets";
}

ReadableFile::ReadableFile(const fs::path& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    missing_ = errno == ENOENT;
    why_ = missing_ ? "missing" : std::strerror(errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    why_ = std::strerror(errno);
    ::close(fd);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    why_ = "not a regular file";
    ::close(fd);
    return;
  }
  // Set only after every check has passed, so an object that tests true holds a regular file. The
  // checks use the open descriptor, not the path, so a file swapped in later cannot slip past
  // them.
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept { *this = std::move(other); }

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The source is left with -1, so only one object closes the descriptor.
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    missing_ = other.missing_;
    why_ = std::move(other.why_);
  }
  return *this;
}

namespace {

// Reads from the start until the end or until `limit` bytes are in `out`;
// false on a read error. `expected` (the size the file had) sizes the reads.
bool readUpTo(int fd, std::string& out, std::size_t limit, std::uint64_t expected) {
  while (out.size() < limit) {
    const std::size_t start = out.size();
    // The extra byte lets a read reveal growth: a file of 100 bytes is asked for 101, returns 100,
    // and a further read returning 0 confirms the end. Once the expected size is used up, or if it
    // was 0, reads go on in steps of up to 4096.
    const std::uint64_t wanted = expected > start ? expected - start + 1 : 4096;
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(limit - start, std::min<std::uint64_t>(wanted, 1u << 20)));
    out.resize(start + chunk);
    const ssize_t n = ::pread(fd, out.data() + start, chunk, static_cast<off_t>(start));
    if (n < 0) {
      // Drops the unfilled space, since the next attempt takes its offset from the string's
      // length.
      out.resize(start);
      if (errno == EINTR) continue;
      return false;
    }
    out.resize(start + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadableFile::readAll(std::size_t maxBytes, std::string* why) const {
  const auto fail = [why](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (fd_ < 0) return fail(why_);
  const std::string overCap = "over the cap of " + std::to_string(maxBytes) + " bytes";
  // Checked before reserving, so the reservation below cannot exceed the cap.
  if (size_ > maxBytes) return fail(overCap);
  std::string content;
  content.reserve(static_cast<std::size_t>(size_));
  // One byte past the cap tells a file that grew since it was opened.
  const std::size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  // With a cap of 10 the limit is 11: a file that grew from 10 to 12 bytes yields 11 and is
  // refused below. SIZE_MAX gets no extra byte, as adding one would wrap to 0.
  if (!readUpTo(fd_, content, limit, size_)) return fail(std::strerror(errno));
  if (content.size() > maxBytes) return fail(overCap);
  return content;
}

FileStream::FileStream(const ReadableFile& file) : std::istream(nullptr), buffer_(file) {
  // The base is constructed before buffer_, so the buffer is attached only here. rdbuf also clears
  // the stream state, so the failbit must be set after it.
  rdbuf(&buffer_);
  if (!file) setstate(std::ios::failbit);
}

FileStream::Buffer::int_type FileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Moves past the bytes just used up: after a full first buffer, start_ goes from 0 to 4096.
  // After a seek the buffer is empty and start_ stays put.
  start_ += static_cast<std::uint64_t>(egptr() - eback());
  ssize_t n = -1;
  do {
    n = ::pread(file_.fd(), bytes_, sizeof bytes_, static_cast<off_t>(start_));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    setg(bytes_, bytes_, bytes_);
    return traits_type::eof();
  }
  setg(bytes_, bytes_, bytes_ + n);
  return traits_type::to_int_type(*gptr());
}

FileStream::Buffer::pos_type FileStream::Buffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode which) {
  // The current position is the buffer's offset plus what was consumed: start_ 4096 with 10 bytes
  // read is 4106, so an offset of -6 from there leads to 4100.
  const auto here = static_cast<off_type>(start_) + (gptr() - eback());
  const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? here : static_cast<off_type>(file_.size());
  return seekpos(pos_type(base + offset), which);
}

// A negative target fails and leaves the position alone. One past the end is accepted, and the
// next read then reports the end.
FileStream::Buffer::pos_type FileStream::Buffer::seekpos(pos_type position, std::ios_base::openmode) {
  const auto at = static_cast<off_type>(position);
  if (at < 0) return pos_type(off_type(-1));
  start_ = static_cast<std::uint64_t>(at);
  setg(bytes_, bytes_, bytes_);  // read again from the new place
  return position;
}

std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes, std::string* why) {
  const ReadableFile file(path);
  return file.readAll(maxBytes, why);
}

int openForAppend(const fs::path& path) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ELOOP) {
    // A link in the file's place: the link goes, its target stays as it was.
    if (::unlink(path.c_str()) != 0) return -1;
    // O_EXCL makes this fail if something has taken the name again since the unlink.
    fd = ::open(path.c_str(), kFlags | O_EXCL, 0644);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

fs::path atomicTempPath(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp";
  return temp;
}

bool syncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;
  return ::fsync(dir.get()) == 0;
}

bool appendToFile(const fs::path& path, std::string_view text) {
  Fd fd(openForAppend(path));
  if (fd.get() < 0) return false;
  const bool written = writeAll(fd.get(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return fd.close() && written;
}

bool writeFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, Log* log) {
  const fs::path temp = atomicTempPath(path);
  // A new file of our own: whatever is left under the temporary name (an
  // interrupted write, or a link someone put there) goes first, never written through.
  ::unlink(temp.c_str());
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    logWarn(log, "cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename, or a power cut could leave the final name on
  // an incomplete file.
  const bool written = writeAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
  // Saved because the close below may overwrite errno.
  const int writeErrno = errno;
  if (!fd.close() || !written) {
    logWarn(log, "cannot write " + temp.string() + ": " + std::strerror(written ? errno : writeErrno));
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    logWarn(log, "cannot replace " + path.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the folder entry is on disk.
  if (!syncFolder(path.parent_path())) logWarn(log, "cannot flush folder of " + path.string());
  // The new content is already in place, so a failed folder flush is only logged.
  return true;
}

bool writeFileAtomic(const fs::path& path, std::string_view text, Log* log) {
  return writeFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), log);
}

}  // namespace platform
