// The analytics service as the game sees it on a desktop: the operations a
// phone's analytics client offers, kept on this machine. Events are appended
// as JSON lines to "analytics.jsonl" in the data folder:
//   {"time":"2026-03-14 09:00:01","name":"profile","parameters":{"data":"..."}}
// A line that would take the file past the size cap first moves the file to
// "analytics.jsonl.1" (the one before is dropped), so the two files together
// never hold much more than twice the cap.
//
// Like the phone's client: the start-up check answers later, on the game loop;
// collection is off until the game enables it, and an event logged while it is
// off is dropped. Tests can make the check slow or make it fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/task_owner.h"

namespace platform {
class DateClock;
class Log;
}  // namespace platform

namespace analytics {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableOther };
const char* toText(DependencyStatus status);

class LocalAnalytics : public platform::TaskOwner {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr uint64_t kDefaultCapBytes = 1 << 20;

  LocalAnalytics(platform::Scheduler& scheduler, platform::Log& log, platform::DateClock& clock,
                 std::filesystem::path dataFolder, uint64_t capBytes = kDefaultCapBytes);

  // The start-up check: `done` runs on the game loop after the check delay.
  void checkDependencies(std::function<void(DependencyStatus)> done);
  void setCollectionEnabled(bool on) { collecting_ = on; }
  bool collectionEnabled() const { return collecting_; }
  void setUserProperty(const std::string& name, const std::string& value) { userProperties_[name] = value; }
  void setUserId(const std::string& id) { userId_ = id; }
  void setMinimumSessionDuration(double seconds) { minimumSession_ = seconds; }
  void setSessionTimeout(double seconds) { sessionTimeout_ = seconds; }
  // One event, with no parameter or with one text parameter.
  void logEvent(const std::string& name);
  void logEvent(const std::string& name, const std::string& parameter, const std::string& value);

  const std::filesystem::path& file() const { return file_; }
  const std::string& userId() const { return userId_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  double minimumSessionDuration() const { return minimumSession_; }
  double sessionTimeout() const { return sessionTimeout_; }
  int droppedWhileOff() const { return dropped_; }

  // Test knobs: how long the check takes (real seconds) and what it answers.
  void setCheckDelay(double seconds) { checkDelay_ = seconds; }
  void setCheckResult(DependencyStatus status) { checkResult_ = status; }

 private:
  void append(const std::string& name, const std::optional<std::pair<std::string, std::string>>& parameter);
  void rotateIfNeeded(uint64_t lineBytes);

  platform::Log& log_;
  platform::DateClock& clock_;
  std::filesystem::path file_;
  uint64_t capBytes_;
  bool collecting_ = false;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
  double minimumSession_ = 10;
  double sessionTimeout_ = 30 * 60;
  int dropped_ = 0;
  double checkDelay_ = 0.05;
  DependencyStatus checkResult_ = DependencyStatus::Available;
};

}  // namespace analytics
