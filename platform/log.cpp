#include "platform/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/files.h"

namespace platform {

Log::Log(std::size_t recentLines) : recentLimit_(recentLines) {}

Log::~Log() { closeFileLocked(); }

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
  line.append(timeText());
  line.append("] ");
  line.append(body);
  line.push_back('\n');
  if (!quiet_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (file_ >= 0) {
    // One write a line, straight to the system: a crash right after still leaves it in the file.
    [[maybe_unused]] const ssize_t written = ::write(file_, line.data(), line.size());
  }
  if (recentLimit_ > 0) {
    if (recent_.size() == recentLimit_) recent_.pop_front();
    recent_.push_back(std::move(body));
  }
}

bool Log::setFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  closeFileLocked();
  // Never through a link: openForAppend replaces one with a file of the log's own.
  file_ = openForAppend(path);
  struct stat info {};
  if (file_ >= 0 && ::fstat(file_, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    std::error_code ec;
    std::filesystem::rename(path, old, ec);
    if (ec) {
      [[maybe_unused]] const int cut = ::ftruncate(file_, 0);
    } else {
      closeFileLocked();
      file_ = openForAppend(path);
    }
  }
  return file_ >= 0;
}

void Log::closeFileLocked() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

void Log::closeFile() {
  std::lock_guard lock(mutex_);
  closeFileLocked();
}

bool Log::contains(std::string_view fragment) const {
  for (const auto& line : recent_) {
    // The stored lines begin with the level, so a fragment may include it, but not the time stamp.
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
