/*
 * Keeps finished matches as numbered files in the replays folder and reads them back. WriteNewest
 * picks the number, writes the file and prunes old ones, either on the caller's thread through
 * KeepReplay or on the Writer's thread, which takes jobs from a queue. KeepReplay and ReplayFiles
 * drain that queue first, so the number chosen and the list returned take in the replays still
 * waiting. ListReplays then reads each file through ReadReplayFile.
 */
#include "state/replay_files.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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
  // The name must be longer than prefix and suffix together (7 + 5 characters), so "replay-.json"
  // is refused before the digits are looked at.
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return std::nullopt;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size() - kSuffix.size();
  uint64_t number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  // Parsing has to end exactly at the suffix: "replay-12a.json" stops at the "a" and is refused,
  // as is a number beyond 64 bits. Leading zeros are optional.
  if (ec != std::errc() || end != last) return std::nullopt;
  return number;
}

}  // namespace

std::filesystem::path ReplaysFolder(const std::filesystem::path& dataFolder) { return dataFolder / "replays"; }

namespace {

// The replay files by number, oldest first, as the folder holds them now.
std::vector<std::filesystem::path> Listing(const std::filesystem::path& dataFolder) {
  std::vector<std::pair<uint64_t, std::filesystem::path>> numbered;
  std::error_code ec;
  // With `ec` given, a folder that does not exist yet yields an empty listing instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(ReplaysFolder(dataFolder), ec)) {
    if (const auto number = NumberOf(entry.path())) numbered.emplace_back(*number, entry.path());
  }
  // Sorting by number rather than by name keeps replay-1000000 after replay-999999.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::filesystem::path> paths;
  for (auto& [number, path] : numbered) paths.push_back(std::move(path));
  return paths;
}

bool WriteNewest(const std::filesystem::path& dataFolder, const std::string& text, platform::Log* log) {
  const auto folder = ReplaysFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto files = Listing(dataFolder);
  // One above the highest number, not the count of files: with 3 to 52 present the next is 53, so
  // pruning never leads to a number still in use.
  const uint64_t next = files.empty() ? 1 : NumberOf(files.back()).value_or(0) + 1;
  char name[40];
  std::snprintf(name, sizeof name, "replay-%06llu.json", static_cast<unsigned long long>(next));
  if (!platform::writeFileAtomic(folder / name, text, log)) {
    if (log) log->warn("the replay of this match could not be written to " + folder.string());
    return false;
  }
  files.push_back(folder / name);
  // Pruning comes after the write, so a failed write costs no older replay. The sum on the left
  // avoids an unsigned subtraction that would wrap below kReplaysKept files; with 51 files only
  // index 0 is removed.
  for (size_t i = 0; i + kReplaysKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
  return true;
}

// The replays' own writer thread, started by the first write asked of it and
// joined (after writing what was asked) when the program ends.
class Writer {
 public:
  static Writer& instance() {
    static Writer writer;
    return writer;
  }
  ~Writer() {
    {
      // Set under the mutex so that work() cannot test its condition, miss the flag and then sleep
      // through the notification.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void keep(std::filesystem::path dataFolder, std::string text, platform::Log* log) {
    report(log);
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({std::move(dataFolder), std::move(text)});
      // The thread stays joinable until the destructor joins it, so it is started once. work()
      // first needs the mutex held here.
      if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_all();
  }

  void finish(platform::Log* log) {
    {
      std::unique_lock lock(mutex_);
      // An empty queue is not enough: work() takes a job off the queue before writing it, so
      // `writing_` covers the last file.
      idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }
    report(log);
  }

 private:
  struct Job {
    std::filesystem::path dataFolder;
    std::string text;
  };

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping alone does not end the loop; with two jobs queued at exit both are still written.
      if (queue_.empty()) return;  // stopping, with nothing left to write
      Job job = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      // The disk work runs unlocked so that keep() can queue another replay without waiting for
      // it.
      lock.unlock();
      // Its own log: the game's log belongs to the game's thread.
      platform::Log local;
      local.setQuiet(true);
      const bool kept = WriteNewest(job.dataFolder, job.text, &local);
      lock.lock();
      // Failures are stored before `writing_` is cleared, under the same lock, so a finish() that
      // wakes up finds them.
      if (!kept)
        for (const std::string& line : local.recent()) failures_.push_back(line);
      writing_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  // The failures so far, logged from the caller's thread.
  void report(platform::Log* log) {
    std::vector<std::string> failures;
    {
      std::lock_guard lock(mutex_);
      // The swap empties the shared list, so a failure is taken once, and the logging below runs
      // without the lock.
      failures.swap(failures_);
    }
    if (!log) return;
    // Each as "LEVEL message": the message again, at its level.
    for (const std::string& line : failures) log->warn(line.substr(line.find(' ') + 1));
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<std::string> failures_;
  std::thread thread_;
};

}  // namespace

std::vector<std::filesystem::path> ReplayFiles(const std::filesystem::path& dataFolder) {
  FinishReplayWrites();
  return Listing(dataFolder);
}

bool KeepReplay(const std::filesystem::path& dataFolder, const nlohmann::ordered_json& replay, platform::Log* log) {
  FinishReplayWrites(log);
  return WriteNewest(dataFolder, replay.dump(), log);
}

void KeepReplayInBackground(const std::filesystem::path& dataFolder, const nlohmann::ordered_json& replay,
                            platform::Log* log) {
#if defined(__EMSCRIPTEN__)
  KeepReplay(dataFolder, replay, log);
#else
  // The text is made here, on the caller's thread, so `replay` need not outlive the call.
  Writer::instance().keep(dataFolder, replay.dump(), log);
#endif
}

void FinishReplayWrites(platform::Log* log) {
#if !defined(__EMSCRIPTEN__)
  Writer::instance().finish(log);
#else
  (void)log;
#endif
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
  // ReplayFiles gives oldest first; walking it backwards puts the newest at the front.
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
