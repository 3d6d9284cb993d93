#include "state/replay_files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace replays {

namespace {

constexpr std::string_view kPrefix = "replay-";
constexpr std::string_view kSuffix = ".json";

// The number in "replay-NNNNNN.json", or nothing for any other name.
std::optional<uint64_t> NumberOf(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return std::nullopt;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size() - kSuffix.size();
  uint64_t number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  if (ec != std::errc() || end != last) return std::nullopt;
  return number;
}

}  // namespace

std::filesystem::path ReplaysFolder(const std::filesystem::path& dataFolder) { return dataFolder / "replays"; }

std::vector<std::filesystem::path> ReplayFiles(const std::filesystem::path& dataFolder) {
  std::vector<std::pair<uint64_t, std::filesystem::path>> numbered;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ReplaysFolder(dataFolder), ec)) {
    if (const auto number = NumberOf(entry.path())) numbered.emplace_back(*number, entry.path());
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::filesystem::path> paths;
  for (auto& [number, path] : numbered) paths.push_back(std::move(path));
  return paths;
}

bool KeepReplay(const std::filesystem::path& dataFolder, const nlohmann::ordered_json& replay, platform::Log* log) {
  const auto folder = ReplaysFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto files = ReplayFiles(dataFolder);
  const uint64_t next = files.empty() ? 1 : NumberOf(files.back()).value_or(0) + 1;
  char name[40];
  std::snprintf(name, sizeof name, "replay-%06llu.json", static_cast<unsigned long long>(next));
  if (!platform::writeFileAtomic(folder / name, replay.dump(), log)) {
    if (log) log->warn("the replay of this match could not be written to " + folder.string());
    return false;
  }
  files.push_back(folder / name);
  for (size_t i = 0; i + kReplaysKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
  return true;
}

rules::ReplayRead ReadReplayFile(const std::filesystem::path& file) {
  std::string why;
  const auto text = platform::readFile(file, rules::kMaxReplayBytes, &why);
  if (!text) return {std::nullopt, "cannot read it (" + why + ")"};
  // Our replays nest three deep; a far deeper text is not one.
  if (platform::jsonNestingDepth(*text) > platform::kMaxJsonDepth) return {std::nullopt, "not a replay (nested too deep)"};
  return rules::ReadReplay(*text);
}

std::vector<ReplayEntry> ListReplays(const std::filesystem::path& dataFolder, platform::Log* log) {
  std::vector<ReplayEntry> entries;
  const auto files = ReplayFiles(dataFolder);
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    rules::ReplayRead read = ReadReplayFile(*it);
    if (!read.timeline) {
      if (log) log->warn("skipping the replay " + it->filename().string() + ": " + read.why);
      continue;
    }
    rules::ReplayTimeline& timeline = *read.timeline;
    entries.push_back({*it, std::move(timeline.result), timeline.boot, std::move(timeline.players)});
  }
  return entries;
}

}  // namespace replays
