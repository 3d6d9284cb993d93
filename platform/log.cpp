/*
 * Formats a message and sends it to up to three places: standard error, the open file and a
 * bounded list of recent lines. The first two get the time stamp, while the list keeps only the
 * level and message. write(), setFile() and closeFile() hold the same mutex, so the file is not
 * swapped in the middle of a line.
 */
#include "platform/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace platform {

Log::Log(std::size_t recentLines) : recentLimit_(recentLines) {}

std::string_view Log::levelName(Level level) {
  switch (level) {
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

std::string Log::timeText() const {
  if (timeSource_) return timeSource_();
  // Diagnostics only: the wall clock here never feeds game logic.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return buffer;
}

void Log::write(Level level, std::string_view message) {
  std::lock_guard lock(mutex_);
  std::string body;
  body.reserve(message.size() + 8);
  body.append(levelName(level)).append(" ").append(message);
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + text.
  std::string line;
  line.reserve(body.size() + 24);
  line.push_back('[');
  // A time source runs with the mutex held, so it must not write to this log: the mutex is not
  // recursive.
  line.append(timeText());
  line.append("] ");
  line.append(body);
  line.push_back('\n');
  if (!quiet_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (file_.is_open()) {
    file_.write(line.data(), static_cast<std::streamsize>(line.size()));
    file_.flush();  // a crash right after must still leave the line in the file
  }
  if (recentLimit_ > 0) {
    if (recent_.size() == recentLimit_) recent_.pop_front();
    recent_.push_back(std::move(body));
  }
}

bool Log::setFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  file_.close();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A missing file sets `ec` and skips this, and open() below creates it. If the rename fails, the
  // file is emptied in place instead.
  if (!ec && size > kMaxFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    std::filesystem::rename(path, old, ec);
    if (ec) std::filesystem::resize_file(path, 0, ec);
  }
  file_.open(path, std::ios::app | std::ios::binary);
  return file_.is_open();
}

void Log::closeFile() {
  std::lock_guard lock(mutex_);
  file_.close();
}

bool Log::contains(std::string_view fragment) const {
  for (const auto& line : recent_) {
    // The stored lines begin with the level, so a fragment may include it, but not the time stamp.
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
