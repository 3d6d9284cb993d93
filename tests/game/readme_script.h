// A script as README.md shows it: the indented lines after the first line
// that contains `marker`, up to the `thola ...` line that runs it.
#pragma once

#include <fstream>
#include <string>

inline std::string ReadmeScript(const std::string& marker) {
  std::ifstream readme(std::string(THOLA_SOURCE_DIR) + "/README.md");
  std::string line, script;
  bool inside = false;
  while (std::getline(readme, line)) {
    if (!inside) {
      inside = line.find(marker) != std::string::npos;
      continue;
    }
    if (line.rfind("    thola ", 0) == 0) break;
    if (line.rfind("    ", 0) == 0) script += line.substr(4) + "\n";
  }
  return script;
}
