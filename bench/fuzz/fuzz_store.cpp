// The stored-settings file as the disk may hold it: loaded, every key read,
// saved and loaded again (the second load must keep every key).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("thola-fuzz-store-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto file = folder / platform::Prefs::kFileName;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::Log log;
  log.setQuiet(true);
  platform::Prefs prefs(log);
  prefs.load(file);
  for (const auto& key : prefs.keys()) {
    (void)prefs.getInt(key);
    (void)prefs.getString(key);
  }
  const auto keys = prefs.keys();
  if (!prefs.save()) std::abort();
  platform::Prefs again(log);
  again.load(file);
  if (again.keys() != keys) std::abort();
  return 0;
}
