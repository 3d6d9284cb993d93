// The replays in the data folder: "replays/replay-NNNNNN.json", numbered in
// the order the matches finished. Each is written atomically; only the newest
// kReplaysKept stay, the older ones are removed as a new one is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cards/replay.h"

namespace platform {
class Log;
}

namespace replays {

inline constexpr size_t kReplaysKept = 50;

std::filesystem::path ReplaysFolder(const std::filesystem::path& dataFolder);

// Writes `replay` as the newest and removes those beyond kReplaysKept. False
// (with a log line) when it could not be written; the match goes on regardless.
bool KeepReplay(const std::filesystem::path& dataFolder, const nlohmann::ordered_json& replay,
                platform::Log* log = nullptr);

// The same write on a thread of its own (the settlement's frame only makes
// the text), one replay after another in the order asked. A write that fails
// is logged, from the caller's thread, by the next call here or by
// FinishReplayWrites. A web page has no threads: there it writes at once.
void KeepReplayInBackground(const std::filesystem::path& dataFolder, const nlohmann::ordered_json& replay,
                            platform::Log* log = nullptr);
// Waits until every replay asked for is written (or failed, then logged).
// Everything that reads the folder here waits first, so it sees them.
void FinishReplayWrites(platform::Log* log = nullptr);

struct ReplayEntry {
  std::filesystem::path path;
  rules::ReplayResult result;
  int64_t boot = 0;
  std::vector<rules::ReplaySeat> players;  // as in the file: one per seat, or none
};

// One replay file read and played through the rules: its timeline, or why it
// is not one ("cannot read ...", or what is wrong with it). Never throws.
rules::ReplayRead ReadReplayFile(const std::filesystem::path& file);

// The replays that hold, newest first; a damaged one is skipped with a log line.
std::vector<ReplayEntry> ListReplays(const std::filesystem::path& dataFolder, platform::Log* log = nullptr);

// The replay files by number, oldest first (whether they hold or not), once
// the writes asked for are done.
std::vector<std::filesystem::path> ReplayFiles(const std::filesystem::path& dataFolder);

}  // namespace replays
