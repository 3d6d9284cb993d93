#include "platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The process id the holder wrote, or "" when there is none to read.
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string id(text, static_cast<size_t>(n));
  // The first line: a holder that has just written its id may not have cut the rest yet.
  id.erase(std::min(id.find('\n'), id.size()));
  while (!id.empty() && id.back() == ' ') id.pop_back();
  return id;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  const auto file = folder / kFileName;
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(file.c_str(), kFlags, 0644);
  // A link never locks (or truncates) what it points at: the link goes, a file of our own takes its place.
  if (fd < 0 && errno == ELOOP && ::unlink(file.c_str()) == 0) fd = ::open(file.c_str(), kFlags | O_EXCL, 0644);
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    fd = -1;
    errno = EINVAL;
  }
  if (fd < 0) {
    problem_ = "the data folder " + folder.string() + " cannot be locked: " + std::strerror(errno);
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? holderOf(fd) : "";
    ::close(fd);
    if (error == EWOULDBLOCK) {
      inUse_ = true;
      problem_ = "the data folder " + folder.string() + " is in use by another Thola" +
                 (holder.empty() ? std::string() : " (process " + holder + ")") +
                 "; close it first or start with another --data-dir";
    } else {
      problem_ = "the data folder " + folder.string() + " cannot be locked: " + std::strerror(error);
    }
    return;
  }
  // Written over the last holder's id and cut to its own length, never
  // emptied first: a file cut to nothing and written again is flushed to the
  // disk when it is closed (ext4), which held up the next start while it ran.
  const std::string id = std::to_string(::getpid()) + "\n";
  if (::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size())) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(id.size()));
  }
  fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock; the file stays
}

}  // namespace platform
