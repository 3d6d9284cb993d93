// The clock moved back and forth across days between runs (--now): the daily
// collection is open once per new calendar date, never again for a date
// already collected, whichever way the clock went in between.
#include "game_harness.h"
#include "progression/timer_controller.h"

namespace {

using ClockMoves = GameHarness;

TEST_F(ClockMoves, TheDailyCollectionOpensOncePerNewCalendarDate) {
  struct Run {
    const char* now;
    bool open;  // what the daily question answers at this start
  };
  // After each open answer the day's collection is taken, as the daily spin
  // does: "LaunchDate" becomes that moment.
  const Run runs[] = {
      {"2026-03-14 09:00:00", false},  // first start: the key is made, nothing today
      {"2026-03-14 23:59:00", false},
      {"2026-03-15 00:01:00", true},
      {"2026-03-15 23:00:00", false},  // collected today already
      {"2026-03-09 12:00:00", false},  // clock set back: a negative day count
      {"2026-03-15 12:00:00", false},  // forward again to the collected day
      {"2026-03-16 00:00:00", true},
      {"2027-01-01 08:00:00", true},   // a year ahead
      {"2026-12-31 08:00:00", false},  // and back to the day before
  };
  int granted = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.now);
    startInLobby({.seed = 3, .now = run.now});
    ASSERT_NE(TimerController::Inst, nullptr);
    const bool open = TimerController::Inst->isAbleToCollect();
    EXPECT_EQ(open, run.open);
    EXPECT_EQ(TimerController::Inst->isAbleToCollect(), open);  // asking again changes nothing
    if (open) {
      ++granted;
      plat().prefs().setString(TimerController::kLaunchDate, plat().clock().now().format());
      EXPECT_FALSE(TimerController::Inst->isAbleToCollect());
    }
    line("quit");
  }
  EXPECT_EQ(granted, 3);
}

}  // namespace
