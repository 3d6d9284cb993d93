// A power cut, simulated: preloaded into a program that writes a folder, this
// records what a disk would still hold if the power went right now, taking
// the worst a journaling file system allows:
//   - a file's bytes are durable only once fsync (or fdatasync) returned on it;
//   - a folder entry (create, rename, link, unlink) may reach the disk at
//     once, before the data it points at.
// THOLA_WATCH_DIR names the folder, THOLA_DURABLE_DIR where the record goes:
// "names" (name and inode of every entry that is durable) and "inodes/<n>"
// (the bytes of inode n as of its last sync). bench_crash_saves builds the
// folder a restart would find from them. Top-level regular files only.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using RenameFn = int (*)(const char*, const char*);
using LinkFn = int (*)(const char*, const char*);
using UnlinkFn = int (*)(const char*);
using SyncFn = int (*)(int);

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* watchDir() { return std::getenv("THOLA_WATCH_DIR"); }
const char* durableDir() { return std::getenv("THOLA_DURABLE_DIR"); }

bool watched(const char* path) {
  const char* dir = watchDir();
  if (!dir || !durableDir() || !path) return false;
  const size_t n = std::strlen(dir);
  return std::strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// Writes `text` to `path` in one atomic step of our own (the real rename).
void publish(const std::string& path, const std::string& text) {
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  real<RenameFn>("rename")(temp.c_str(), path.c_str());
}

// The folder's entries as they stand now become the durable ones.
void recordNames() {
  DIR* dir = ::opendir(watchDir());
  if (!dir) return;
  std::string names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string path = std::string(watchDir()) + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names += std::to_string(st.st_ino) + " " + entry->d_name + "\n";
  }
  ::closedir(dir);
  publish(std::string(durableDir()) + "/names", names);
}

// The bytes of the file open as `fd` become durable for its inode.
void recordBytes(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  const ssize_t n = ::readlink(self.c_str(), target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\0';
  if (!watched(target)) return;
  const int in = ::open(self.c_str(), O_RDONLY);
  if (in < 0) return;
  std::string bytes;
  char buf[65536];
  for (ssize_t got; (got = ::read(in, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(got));
  ::close(in);
  publish(std::string(durableDir()) + "/inodes/" + std::to_string(st.st_ino), bytes);
}

// At start everything already in the folder is on the disk.
__attribute__((constructor)) void snapshotAtStart() {
  if (!watchDir() || !durableDir()) return;
  ::mkdir((std::string(durableDir()) + "/inodes").c_str(), 0755);
  recordNames();
  DIR* dir = ::opendir(watchDir());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string path = std::string(watchDir()) + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    recordBytes(fd);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

extern "C" {

int fsync(int fd) {
  const int result = real<SyncFn>("fsync")(fd);
  if (result == 0 && watchDir() && durableDir()) recordBytes(fd);
  return result;
}

int fdatasync(int fd) {
  const int result = real<SyncFn>("fdatasync")(fd);
  if (result == 0 && watchDir() && durableDir()) recordBytes(fd);
  return result;
}

int rename(const char* from, const char* to) {
  const int result = real<RenameFn>("rename")(from, to);
  if (result == 0 && (watched(from) || watched(to))) recordNames();
  return result;
}

int link(const char* from, const char* to) {
  const int result = real<LinkFn>("link")(from, to);
  if (result == 0 && watched(to)) recordNames();
  return result;
}

int unlink(const char* path) {
  const int result = real<UnlinkFn>("unlink")(path);
  if (result == 0 && watched(path)) recordNames();
  return result;
}

}  // extern "C"
