/*
 * Answers the start-up dependency check after a delay and appends game events as JSON lines to one
 * size-capped file. Both logEvent forms end in append, which drops the event while collection is
 * off, builds the line, lets rotateIfNeeded move a full file aside and only then writes. The check
 * does not turn collection on; that takes a separate setCollectionEnabled call.
 */
#include "services/local_analytics.h"

#include <system_error>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace analytics {

const char* toText(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

LocalAnalytics::LocalAnalytics(platform::Scheduler& scheduler, platform::Log& log, platform::DateClock& clock,
                               std::filesystem::path dataFolder, uint64_t capBytes)
    : TaskOwner(scheduler), log_(log), clock_(clock), file_(std::move(dataFolder) / kFileName), capBytes_(capBytes) {}

void LocalAnalytics::checkDependencies(std::function<void(DependencyStatus)> done) {
  // checkResult_ is read when the task fires, so a value set during the delay is the one reported.
  after(
      checkDelay_, [this, done = std::move(done)] { done(checkResult_); }, platform::TimeKind::Real,
      "checkDependencies");
}

void LocalAnalytics::logEvent(const std::string& name) { append(name, std::nullopt); }

void LocalAnalytics::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  append(name, std::make_pair(parameter, value));
}

void LocalAnalytics::append(const std::string& name,
                            const std::optional<std::pair<std::string, std::string>>& parameter) {
  if (!collecting_) {
    ++dropped_;
    return;
  }
  platform::Json line = platform::Json::object();
  line["time"] = clock_.now().format();
  line["name"] = name;
  line["parameters"] = platform::Json::object();
  if (parameter) line["parameters"][parameter->first] = parameter->second;
  // The newline is added before the size is taken, so the cap test counts exactly the bytes to be
  // appended.
  const std::string text = platform::toText(line) + "\n";
  rotateIfNeeded(text.size());
  // Fire and forget: a full disk costs the event, never the game. A link in
  // the file's place is replaced, never appended through.
  if (!platform::appendToFile(file_, text)) log_.warn("could not append to " + file_.string());
}

void LocalAnalytics::rotateIfNeeded(uint64_t lineBytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  // A missing file sets ec, so a first event needs no rotation. Reaching the cap exactly is
  // allowed: with a cap of 1000, a 900-byte file still takes a 100-byte line, but 101 bytes rotate
  // it first.
  if (ec || size + lineBytes <= capBytes_) return;
  auto older = file_;
  older += ".1";
  std::filesystem::rename(file_, older, ec);
  if (ec) log_.warn("could not rotate " + file_.string() + ": " + ec.message());
}

}  // namespace analytics
