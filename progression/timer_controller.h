// The timed chip bonus: a countdown that lights the lobby's bonus button when
// it runs out, on a four-step cycle (GS.magic_time / GS.respective_chips):
// 60 s for 1000 chips, 180 s for 2000, 360 s for 3500, 480 s for 5000, then
// step 0 again. Nothing of it is stored: every run starts at step 0, 01:00.
//
//   - The tick runs once a second. A tick that finds time left takes a second
//     off (`_time` and the span); the one that brings it to zero shows 00:00
//     and makes the bonus ready (`_time` 0); the next one stops the tick and
//     vibrates (when vibration is on); it leaves a `_time` held at 1 by a
//     collection alone.
//   - The lobby sets `_time` to 1 while it collects (nothing can collect
//     twice), and 3 s later calls AfterCollectChipStartTimer for the next step.
//   - Background time does not count: pausing stops the tick and keeps the
//     remaining span; resuming restores it and ticks on.
//   - isAbleToCollect: the local calendar date is later than the date of the
//     stored "LaunchDate" (created with the current time when absent; an
//     unreadable one counts as the earliest date, so it is collectable; one
//     in the future is not, until the calendar passes it). Past 9999-12-31 the
//     calendar stands at that day, so a day collected then is not offered again.
//   - At start, a "rateDate" 4 or more calendar days old deletes "playgames",
//     8 or more also "rate" and "rateDate" (an unreadable one counts as very
//     old).
// One instance for the whole run (TimerController::Inst), made after GS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/datetime.h"
#include "platform/task_owner.h"

namespace platform {
class Audio;
class Prefs;
}  // namespace platform

class TimerController : public platform::TaskOwner {
 public:
  static TimerController* Inst;
  static constexpr const char* kLaunchDate = "LaunchDate";

  TimerController(platform::Scheduler& scheduler, platform::Prefs& prefs, platform::DateClock& clock,
                  platform::Audio& audio);
  ~TimerController() override;

  // The start step: step 0, its countdown, the stale rating keys.
  void Start();
  void StartCollectChipTimer(int32_t sec);
  void UpdateCollectTimer();
  void AfterCollectChipStartTimer();
  bool isAbleToCollect();
  // A countdown runs (it may be paused); false from its last tick until the next starts.
  bool ticking() const { return ticking_; }
  // The current local date and time as it is stored in "LaunchDate"; after
  // 9999-12-31 23:59:59 (the last date a stored text can hold) that moment.
  std::string NowText() const;
  static platform::LocalDateTime FetchCustomDate(int32_t day, int32_t month, int32_t year);
  void checkAndDeleteKey(const std::string& key);
  void OnApplicationPause(bool paused);

  // "mm:ss" of whole seconds (minutes truncated, at least two digits each).
  static std::string CountdownText(int64_t seconds);

  int32_t _index = 0;
  int32_t _time = 0;
  int64_t CollectTimeSpan = 0;  // seconds
  int64_t tmpTimeSpan = 0;
  std::string CollectTimer;

  // Set by the lobby (Dashboard.ShowMagicTimers) while it exists, empty
  // otherwise. While nobody shows the countdown, its ticks wake no frame of
  // their own (they run at their times on the next one), except the last,
  // which vibrates.
  void setOnTimerChanged(std::function<void()> fn);

 private:
  void clearStaleRatingKeys();
  void showTimers();
  void startTick();
  // The tick wakes a sleeping window while it shows or stops something.
  void updateTickWakes();
  // A stored date-time; the earliest representable date when unreadable.
  platform::LocalDateTime readDate(const std::string& key) const;

  platform::Prefs& prefs_;
  platform::DateClock& clock_;
  platform::Audio& audio_;
  std::function<void()> onTimerChanged_;
  platform::TaskId tick_;
  bool ticking_ = false;
  bool paused_ = false;
};
