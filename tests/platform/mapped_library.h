// Whether this test process has a shared library mapped (its file name
// containing `name`), for tests of the libraries the game loads late.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace testing {

inline bool LibraryMapped(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace testing
