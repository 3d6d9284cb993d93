// The diagnostic log: "[time] LEVEL message" lines to standard error and to a
// file in the data folder. Log texts are for people reading a bug report, not
// behaviour, but tests may check that a line was written through recent().
// There is no global log: the platform object owns one and hands out references.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class Log {
 public:
  enum class Level { Info, Warn, Error };

  // A file over this size is started afresh when opened (the old one is kept
  // as "<name>.old"), so the log never grows without bound on a phone.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;
  static constexpr std::size_t kDefaultRecentLines = 256;

  explicit Log(std::size_t recentLines = kDefaultRecentLines);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view message) { write(Level::Info, message); }
  void warn(std::string_view message) { write(Level::Warn, message); }
  void error(std::string_view message) { write(Level::Error, message); }
  void write(Level level, std::string_view message);

  // Appends to this file from now on (the data folder's "thola.log"). Returns
  // false, and keeps logging to standard error only, when it cannot be opened.
  bool setFile(const std::filesystem::path& path);
  void closeFile();

  // Silences standard error (tests); the file and recent() still get every line.
  void setQuiet(bool quiet) { quiet_ = quiet; }

  // The "[time]" text of each line. Default: the wall clock as HH:MM:SS.mmm.
  // The platform may hand in its own (for example the virtual clock of a run).
  void setTimeSource(std::function<std::string()> source) { timeSource_ = std::move(source); }

  // The last lines written, oldest first, each without its time stamp:
  // "LEVEL message".
  const std::deque<std::string>& recent() const { return recent_; }
  // True when one of the recent lines contains the fragment.
  bool contains(std::string_view fragment) const;
  void clearRecent() { recent_.clear(); }

  static std::string_view levelName(Level level);

 private:
  std::string timeText() const;
  void closeFileLocked();

  std::mutex mutex_;  // sound callbacks may log from the mixer's thread
  int file_ = -1;  // the open log file (appended, never through a link), or -1
  bool quiet_ = false;
  std::function<std::string()> timeSource_;
  std::deque<std::string> recent_;
  std::size_t recentLimit_;
};

// A stored or outside text for a log line: in double quotes, cut after
// `max` bytes with its whole length said, so a huge value never fills the log.
inline std::string quotedForLog(std::string_view text, std::size_t max = 60) {
  if (text.size() <= max) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, max)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace platform
