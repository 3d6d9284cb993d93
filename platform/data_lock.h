// The data folder is one game's for the whole run: an advisory lock on the
// file "thola.lock" in it, taken before anything is read and held until the
// object goes. Two games on one folder would overwrite each other's saves.
// The lock belongs to the open file, so the system drops it when its game
// ends in any way (also a kill or a crash): a lock file left behind by a dead
// game never blocks a start. The file holds the holder's process id, for the
// message a second game gives. A symbolic link in its place is replaced by a
// file of its own, so nothing the link points at is ever written.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "thola.lock";

  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // When not held: why, in words for the player ("... is in use by another
  // Thola (process 1234)").
  const std::string& problem() const { return problem_; }
  // Not held because another game holds it (rather than the folder refusing the file).
  bool inUse() const { return inUse_; }

 private:
  int fd_ = -1;
  bool inUse_ = false;
  std::string problem_;
};

}  // namespace platform
