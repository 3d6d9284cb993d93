/*
 * Makes the lock object on the folder that platform::dataDir picks and returns it in both
 * outcomes, never null, so the caller tests held() before going on.
 */
#include "app/data_folder_guard.h"

#include "platform/alert_box.h"
#include "platform/files.h"

std::unique_ptr<platform::DataFolderLock> LockDataFolder(const AppOptions& options, std::ostream& err) {
  auto lock = std::make_unique<platform::DataFolderLock>(platform::dataDir(options.dataDir));
  if (lock->held()) return lock;
  err << "thola: " << lock->problem() << "\n";
  if (options.backend == platform::PlatformOptions::Backend::Window)
    platform::showAlertBox("Thola", "This game cannot start: " + lock->problem() + ".");
  return lock;
}
