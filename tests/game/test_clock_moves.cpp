// The clock moved back and forth across days between runs (--now): the daily
// free spin comes once per new calendar date, never again for a date already
// collected, whichever way the clock went in between.
#include "game_harness.h"
#include "progression/spinner_wheel.h"
#include "progression/timer_controller.h"

namespace {

using ClockMoves = GameHarness;

TEST_F(ClockMoves, TheDailyFreeSpinComesOncePerNewCalendarDate) {
  struct Run {
    const char* now;
    bool freeSpin;  // whether the lobby opens the wheel for the day's spin
  };
  const Run runs[] = {
      {"2026-03-14 09:00:00", false},  // first start: the day is stored, nothing today
      {"2026-03-14 23:59:00", false},
      {"2026-03-15 00:01:00", true},
      {"2026-03-15 23:00:00", false},  // collected today already
      {"2026-03-09 12:00:00", false},  // clock set back: a negative day count
      {"2026-03-15 12:00:00", false},  // forward again to the collected day
      {"2026-03-16 00:00:00", true},
      {"2027-01-01 08:00:00", true},   // a year ahead
      {"2026-12-31 08:00:00", false},  // and back to the day before
      {"2027-01-01 20:00:00", false},
  };
  int granted = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.now);
    startInLobby({.seed = 3, .now = run.now});
    const bool open = state()["wheel"]["open"] == true && state()["wheel"]["free"] == true;
    EXPECT_EQ(open, run.freeSpin);
    if (open) {
      const int64_t before = gs()._profileInfo.myInfo->chip;
      advance(1.0);
      ASSERT_EQ(line("tap freeSpin"), "");
      ASSERT_TRUE(runner->advanceUntil([] { return SpinWheel::Inst && !SpinWheel::Inst->spinning(); }, 8));
      advance(1.5);
      ASSERT_EQ(line("tap collect"), "");
      advance(4.0);
      EXPECT_GT(gs()._profileInfo.myInfo->chip, before);
      EXPECT_EQ(state()["wheel"]["open"], false);
      ++granted;
    }
    ASSERT_NE(TimerController::Inst, nullptr);
    EXPECT_FALSE(TimerController::Inst->isAbleToCollect());
    line("quit");
  }
  EXPECT_EQ(granted, 3);
}

}  // namespace
