// Files of the game: the private data folder, the assets folder, whole-file
// reads and crash-safe writes. A write either leaves the complete new file or
// the complete old one in place, never a mix, whatever moment the power goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Log;

// The private data folder: `override` (from --data-dir) when given, otherwise
// SDL's per-user folder for this game. Created when missing. Falls back to
// "./thola-data" (with a log line) when neither can be made.
std::filesystem::path dataDir(const std::optional<std::filesystem::path>& override = std::nullopt,
                              Log* log = nullptr);

// The folder "assets" beside the running program (a build folder), else the
// installed one under the prefix (share/thola/assets), or $THOLA_ASSETS when set.
std::filesystem::path assetsDir();

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes "<path>.tmp" in the same folder, flushes it to disk, renames it over
// `path` and flushes the folder. False (and `path` untouched) on any failure.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     Log* log = nullptr);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view text, Log* log = nullptr);

// The temporary name writeFileAtomic uses beside `path`.
std::filesystem::path atomicTempPath(const std::filesystem::path& path);

// Flushes a folder's entries (renames, links) to disk. False on failure.
bool syncFolder(const std::filesystem::path& folder);

}  // namespace platform
