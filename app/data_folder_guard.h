// The run's hold on its data folder (see platform/data_lock.h).
#pragma once

#include <memory>
#include <ostream>

#include "app/options.h"
#include "platform/data_lock.h"

// The exit status of a start whose data folder another game is using.
inline constexpr int kDataFolderInUseStatus = 3;
// The exit status of a start whose data folder cannot hold the lock file
// (read-only, not a folder, not allowed): a fault of the folder, not a second game.
inline constexpr int kDataFolderUnusableStatus = 4;

// Locks the data folder these options name for the whole run. When that
// fails, says why on `err` (and in an alert box in a window run) and returns
// the unheld lock: the game must not start, and ends with kDataFolderInUseStatus
// or kDataFolderUnusableStatus (LockFailureStatus).
std::unique_ptr<platform::DataFolderLock> LockDataFolder(const AppOptions& options, std::ostream& err);
inline int LockFailureStatus(const platform::DataFolderLock& lock) {
  return lock.inUse() ? kDataFolderInUseStatus : kDataFolderUnusableStatus;
}
