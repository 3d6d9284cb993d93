// The command line of `thola`:
//   thola [--headless | --offscreen | --window] [--data-dir DIR] [--cloud-dir DIR] [--seed N]
//         [--now "YYYY-MM-DD HH:MM:SS"] [--offline] [--script FILE|-]
//         [--config FILE]
//   thola --help | --version
//   thola sim ...            (the robot-only simulator)
//   thola replay FILE        (checks a kept replay)
// Headless and offscreen runs go on a virtual clock; a window (the default
// without a script, or --window) on the real one. An unknown option or a
// bad value is an error with exit status 2; --help and --version print and
// end with 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct AppOptions {
  platform::PlatformOptions::Backend backend = platform::PlatformOptions::Backend::Window;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> cloudDir;
  std::optional<uint64_t> seed;
  std::optional<std::string> now;
  bool offline = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::filesystem::path> configFile;  // else thola.json in the data folder
};

struct CommandLine {
  enum class Action { Run, Help, Version, Sim, Replay, Error };
  Action action = Action::Run;
  AppOptions options;
  std::vector<std::string> simArgs;  // the words after "sim" (or "replay")
  std::string error;                 // Action::Error: what was wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
