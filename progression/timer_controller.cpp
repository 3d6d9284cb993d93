/*
 * Runs the bonus countdown as one named repeating task and does the calendar-day checks on stored
 * dates. Start and AfterCollectChipStartTimer choose a length and pass it to
 * StartCollectChipTimer, which creates the tick; UpdateCollectTimer counts down and reports
 * through the callback. CollectTimeSpan drives the text and the tick, and _time falls with it.
 * Start comes first, since AfterCollectChipStartTimer advances from the step it sets.
 */
#include "progression/timer_controller.h"

#include <cstdio>

#include "platform/audio.h"
#include "platform/prefs.h"
#include "state/gs.h"

TimerController* TimerController::Inst = nullptr;

namespace {
constexpr const char* kTick = "UpdateCollectTimer";
constexpr int kVibrateMs = 400;

// Stored dates are written with four-digit years: past the last of them the
// calendar stands still, so a day stored then can still be read back (and
// counts as today) instead of reading as the earliest date.
platform::LocalDateTime withinCalendar(const platform::LocalDateTime& t) {
  if (t.year <= 9999) return t;
  return platform::LocalDateTime{9999, 12, 31, 23, 59, 59};
}
}  // namespace

TimerController::TimerController(platform::Scheduler& scheduler, platform::Prefs& prefs,
                                 platform::DateClock& clock, platform::Audio& audio)
    : TaskOwner(scheduler), prefs_(prefs), clock_(clock), audio_(audio) {
  Inst = this;
}

TimerController::~TimerController() {
  // Cleared only while it still points here, so a newer instance stays registered.
  if (Inst == this) Inst = nullptr;
}

void TimerController::Start() {
  _index = 0;
  _time = GS::magic_time[0];
  StartCollectChipTimer(_time);
  clearStaleRatingKeys();
}

// 125 gives 02:05, a negative value gives 00:00, and 6000 gives 100:00.
std::string TimerController::CountdownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

void TimerController::StartCollectChipTimer(int32_t sec) {
  CollectTimeSpan = sec;
  CollectTimer = CountdownText(CollectTimeSpan);
  ticking_ = true;  // before the lobby reads it
  showTimers();
  // The old tick goes first: two running together would take two seconds off every second.
  cancel(kTick);
  if (!paused_) startTick();
}

void TimerController::startTick() {
  tick_ = every(1.0, [this] { UpdateCollectTimer(); }, platform::TimeKind::Game, kTick);
  updateTickWakes();
}

// Run again after each tick, since the span may have reached 0: with no listener, the tick that
// takes 1 to 0 turns waking on for the final one.
void TimerController::updateTickWakes() { setWakes(tick_, onTimerChanged_ || CollectTimeSpan <= 0); }

void TimerController::setOnTimerChanged(std::function<void()> fn) {
  onTimerChanged_ = std::move(fn);
  updateTickWakes();
}

void TimerController::UpdateCollectTimer() {
  if (CollectTimeSpan > 0) {
    --_time;
    --CollectTimeSpan;
  } else {
    // _time is already 0 here, unless the lobby holds it at 1 for a collection
    // made within the last second: resetting it would light the button again
    // and pay the same step twice.
    if (_time < 0) _time = 0;
    cancel(kTick);
    ticking_ = false;
    if (GS::Inst && GS::Inst->vibrationOn()) audio_.vibrate(kVibrateMs);
  }
  CollectTimer = CountdownText(CollectTimeSpan);
  updateTickWakes();
  showTimers();
}

void TimerController::AfterCollectChipStartTimer() {
  _index = _index >= 3 ? 0 : _index + 1;
  _time = GS::magic_time[static_cast<size_t>(_index)];
  StartCollectChipTimer(_time);
}

void TimerController::showTimers() {
  if (onTimerChanged_) onTimerChanged_();
}

std::string TimerController::NowText() const { return withinCalendar(clock_.now()).format(); }

platform::LocalDateTime TimerController::readDate(const std::string& key) const {
  if (auto parsed = platform::LocalDateTime::parse(prefs_.getString(key))) return *parsed;
  return platform::LocalDateTime{1, 1, 1, 0, 0, 0};
}

platform::LocalDateTime TimerController::FetchCustomDate(int32_t day, int32_t month, int32_t year) {
  return platform::LocalDateTime{year, month, day, 0, 0, 0};
}

// Compares midnights, so the hour does not count: stored at 23:59 and asked at 00:01 the next day
// is one day, which gives true.
bool TimerController::isAbleToCollect() {
  if (!prefs_.hasKey(kLaunchDate)) prefs_.setString(kLaunchDate, NowText());
  const platform::LocalDateTime launch = readDate(kLaunchDate);
  const platform::LocalDateTime today = withinCalendar(clock_.now());
  return platform::daysBetween(FetchCustomDate(launch.day, launch.month, launch.year),
                               FetchCustomDate(today.day, today.month, today.year)) >= 1;
}

void TimerController::checkAndDeleteKey(const std::string& key) {
  if (prefs_.hasKey(key)) prefs_.deleteKey(key);
  prefs_.save();
}

// At 5 days only "playgames" goes, at 8 all three. Once "rateDate" is gone, later starts return at
// the first check.
void TimerController::clearStaleRatingKeys() {
  if (!prefs_.hasKey("rateDate")) return;
  const platform::LocalDateTime rated = readDate("rateDate");
  const platform::LocalDateTime today = clock_.now();
  const int64_t days = platform::daysBetween(FetchCustomDate(rated.day, rated.month, rated.year),
                                             FetchCustomDate(today.day, today.month, today.year));
  if (days < 4) return;
  checkAndDeleteKey("playgames");
  if (days < 8) return;
  checkAndDeleteKey("rate");
  checkAndDeleteKey("rateDate");
}

void TimerController::OnApplicationPause(bool paused) {
  // A repeated resume must do nothing: a span saved at 40 and since counted down to 25 would jump
  // back to 40.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    tmpTimeSpan = CollectTimeSpan;
    cancel(kTick);
  } else {
    CollectTimeSpan = tmpTimeSpan;
    // A finished countdown gets no new tick, which would only vibrate a second time.
    if (ticking_) startTick();
  }
}
