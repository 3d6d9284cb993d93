/*
 * Finds the game's folders and reads and writes whole files. dataDir and assetsDir try candidates
 * in order of preference and return the first that fits, ending in a path under the current
 * folder. writeFileAtomic fills a temporary file, flushes and closes it, renames it over the
 * target and then flushes the folder; that order is what keeps a half-written file from ever
 * appearing under the real name. Errors are reported through return values and an optional log.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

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
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copying is forbidden because two owners would close the same descriptor twice.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (write errors can surface here).
  bool close() {
    const int fd = fd_;
    // Forgotten before the close, so the destructor cannot close the same number again after it
    // has been reused for another file.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write() may accept fewer bytes than asked, so the loop advances by what was taken: 100 bytes
// with 60 accepted leaves 40 for the next round. A size of 0 succeeds without writing.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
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
    if (!ec && fs::is_directory(*override, ec)) return *override;
    logWarn(log, "data folder " + override->string() + " cannot be made: " + ec.message());
  } else {
    // SDL allocates the returned string, so it must be released with SDL_free; it is null on
    // failure.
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
  // On Linux this link names the running program, so the result does not depend on the folder the
  // game was started from.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Beside the program in a build folder; under the prefix once installed.
    const fs::path beside = exe.parent_path() / "assets";
#if defined(THOLA_INSTALLED_ASSETS)
    const fs::path installed = exe.parent_path().parent_path() / THOLA_INSTALLED_ASSETS;
    // The installed folder is chosen only if it exists and none lies beside the program. If
    // neither exists, the path beside the program is returned anyway, so callers must expect files
    // in it to be missing.
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) return installed;
#endif
    return beside;
  }
  return fs::current_path(ec) / "assets";
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  // Only a read error counts as failure. An empty file sets the fail bit of content, not the bad
  // bit of in, and so returns an empty string rather than nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

fs::path atomicTempPath(const fs::path& path) {
  fs::path temp = path;
  // += adds to the name without a separator: "save.json" becomes "save.json.tmp". Staying in the
  // same folder keeps the rename within one file system.
  temp += ".tmp";
  return temp;
}

bool syncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;
  return ::fsync(dir.get()) == 0;
}

bool writeFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, Log* log) {
  const fs::path temp = atomicTempPath(path);
  // O_TRUNC discards what an interrupted earlier write may have left under the temporary name.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    logWarn(log, "cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete contents.
  const bool written = writeAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
  // Saved now because the close below can change errno.
  const int writeErrno = errno;
  // close() comes first in the condition so that it runs even when the write failed.
  if (!fd.close() || !written) {
    logWarn(log, "cannot write " + temp.string() + ": " + std::strerror(written ? errno : writeErrno));
    ::unlink(temp.c_str());
    return false;
  }
  // rename() replaces an existing target in one step, so readers see either the old file or the
  // new one.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    logWarn(log, "cannot replace " + path.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the folder entry is on disk.
  if (!syncFolder(path.parent_path())) logWarn(log, "cannot flush folder of " + path.string());
  return true;
}

bool writeFileAtomic(const fs::path& path, std::string_view text, Log* log) {
  return writeFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), log);
}

}  // namespace platform
