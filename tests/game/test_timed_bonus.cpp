// The timed chip bonus through the lobby: the four-step cycle, one credit per
// press, background time, the daily question and the stale rating keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game_harness.h"
#include "readme_script.h"
#include "lobby/dashboard.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "progression/timer_controller.h"

namespace {

// Runs the bonus on the scheduler's clock and reads it from three sides: the lobby's state, the
// chip balance and the timer itself. In a cycle the button lights up, a tap credits the chips at
// once, the coins fly for about three seconds, and only then does the next countdown appear. Tests
// that stop and start the game check what the saved preferences carry over and what begins anew.
class TimedBonusTest : public GameHarness {
 protected:
  platform::Json lobby() { return state()["lobby"]; }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
  TimerController& timer() { return *TimerController::Inst; }
  // Seconds of game time until the bonus button lights up.
  double secondsUntilReady(double limit) {
    const double t0 = plat().scheduler().realTime();
    EXPECT_TRUE(runner->advanceUntil([] { return Dashboard::Inst && Dashboard::Inst->isopen; }, limit));
    return plat().scheduler().realTime() - t0;
  }
};

TEST(CountdownText, MinutesAndSecondsWithTwoDigitsEach) {
  EXPECT_EQ(TimerController::CountdownText(480), "08:00");
  EXPECT_EQ(TimerController::CountdownText(59), "00:59");
  EXPECT_EQ(TimerController::CountdownText(0), "00:00");
  // Minutes are not folded into hours: 6000 / 60 = 100, and the text grows by a digit.
  EXPECT_EQ(TimerController::CountdownText(6000), "100:00");
}

TEST_F(TimedBonusTest, TheButtonShowsNoCountdownWhileTheCollectedChipsFly) {
  startInLobby();
  secondsUntilReady(61);
  run("tap bonus");  // within the ready second: the countdown's last tick comes after it
  // 11 steps of 0.25 s cover 2.75 s of the flight with the text empty; 0.5 s more makes 3.25 s,
  // when the new countdown has appeared but not yet ticked.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    advance(0.25);
    EXPECT_EQ(lobby()["bonusText"], "") << "a spent countdown on the lit button reads as ready again";
  }
  advance(0.5);
  EXPECT_EQ(lobby()["bonusText"], "03:00");
}

TEST_F(TimedBonusTest, FourCollectionsPayTheScheduleAndTheFifthCountdownIsOneMinute) {
  start();
  EXPECT_EQ(timer().CollectTimer, "01:00");  // from the program's start
  run("until-screen Dashboard 10");
  dropSignInPrompt();
  EXPECT_EQ(lobby()["bonusStep"], 0);
  EXPECT_EQ(lobby()["bonusReady"], false);
  const int64_t pays[] = {1000, 2000, 3500, 5000};
  const char* next[] = {"03:00", "06:00", "08:00", "01:00"};
  const int waits[] = {180, 360, 480, 60};
  EXPECT_GT(secondsUntilReady(61), 55.0);
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(lobby()["bonusText"], "");
    const int64_t before = chips();
    run("tap bonus");
    EXPECT_EQ(chips(), before + pays[step]);
    // A second press while the coins fly credits nothing.
    Dashboard::Inst->OnDashboardButtonClick("bonus");
    advance(1.0);
    Dashboard::Inst->OnDashboardButtonClick("bonus");
    EXPECT_EQ(chips(), before + pays[step]);
    advance(2.0);
    EXPECT_EQ(lobby()["bonusText"], next[step]);
    EXPECT_EQ(lobby()["bonusStep"], (step + 1) % 4);
    EXPECT_EQ(lobby()["chipsText"], GS::FormatNumber(before + pays[step]));
    if (step == 3) break;
    // For step 0 this advances 178.5 of the 180 s, so the button must still be dark and light up
    // about 1.5 s later; the 0.6 leaves room for when exactly the countdown began.
    advance(waits[step] - 1.5);
    EXPECT_EQ(lobby()["bonusReady"], false);
    EXPECT_NEAR(secondsUntilReady(3), 1.5, 0.6);
  }
  // A restart begins at step 0 again, whatever state the last run was in.
  advance(30);
  stop();
  start();
  EXPECT_EQ(timer().CollectTimer, "01:00");
  EXPECT_EQ(timer()._index, 0);
}

TEST_F(TimedBonusTest, TheReadmesBonusScriptRunsAsWritten) {
  const std::string script = ReadmeScript("Example, `bonus.txt`");
  ASSERT_NE(script.find("tap bonus"), std::string::npos);
  start();
  run(script);
  // The four payments add up to 1000 + 2000 + 3500 + 5000 = 11500, on top of 100000 chips at the
  // start.
  EXPECT_EQ(chips(), 111500);
}

TEST_F(TimedBonusTest, TheTickAfterZeroStopsTheCountdownAndVibrates) {
  startInLobby();
  const int64_t vibrations = plat().audio().vibrateCount();
  secondsUntilReady(61);
  // Zero lights the button, but the vibration belongs to the tick one second later. That tick also
  // ends the countdown, so five more seconds add none.
  EXPECT_EQ(timer()._time, 0);
  EXPECT_EQ(plat().audio().vibrateCount(), vibrations);
  advance(1.0);
  EXPECT_EQ(plat().audio().vibrateCount(), vibrations + 1);
  advance(5.0);
  EXPECT_EQ(plat().audio().vibrateCount(), vibrations + 1);
}

TEST_F(TimedBonusTest, LeavingTheLobbyRightAfterACollectStillStartsTheNextCountdown) {
  startInLobby();
  secondsUntilReady(61);
  run("tap bonus");
  // Leaves while the coins are still flying, so the next countdown can't depend on the flight
  // ending in the lobby that was tapped.
  gs().LoadNextScene("Splash");
  run("until-screen Dashboard 10");
  advance(3.0);
  EXPECT_EQ(lobby()["bonusStep"], 1);
  EXPECT_EQ(lobby()["bonusReady"], false);
  EXPECT_NE(lobby()["bonusText"], "");
}

TEST_F(TimedBonusTest, BackgroundTimeDoesNotCount) {
  startInLobby();
  run("until 00:30 60");
  run("pause\nwait 3600\nresume");
  EXPECT_EQ(lobby()["bonusText"], "00:30");
  EXPECT_NEAR(secondsUntilReady(40), 30, 1.01);
}

TEST_F(TimedBonusTest, DailyQuestionGoesByCalendarDate) {
  struct Case {
    const char* launch;
    bool collectable;
  };
  // The run starts at 2026-03-14 09:00:00.
  const Case cases[] = {
      {"2026-03-13 23:59:00", true},  {"2026-03-14 00:01:00", false}, {"2026-03-14 23:59:59", false},
      {"2026-02-28 12:00:00", true},  {"2026-03-15 00:00:00", false}, {"not a date", true},
  };
  startInLobby();
  for (const auto& c : cases) {
    plat().prefs().setString("LaunchDate", c.launch);
    // Only the dates count: 23:59 the evening before is collectable after about nine hours, while
    // neither time today is. February 28 guards against comparing day numbers alone, as 28 is
    // greater than 14. A future date is refused and an unreadable one accepted.
    EXPECT_EQ(timer().isAbleToCollect(), c.collectable) << c.launch;
  }
  // Absent: created now, so not collectable until tomorrow.
  plat().prefs().deleteKey("LaunchDate");
  EXPECT_FALSE(timer().isAbleToCollect());
  EXPECT_EQ(plat().prefs().getString("LaunchDate").substr(0, 11), "2026-03-14 ");
}

TEST_F(TimedBonusTest, StaleRatingKeysAreDeletedAtStart) {
  struct Case {
    const char* rateDate;
    bool playgames, rate;
  };
  const Case cases[] = {
      {"2026-03-11 23:00:00", true, true},    // 3 days: nothing
      {"2026-03-10 08:00:00", false, true},   // 4 days: playgames only
      {"2026-03-07 10:00:00", false, true},   // 7 days
      {"2026-03-06 10:00:00", false, false},  // 8 days: all three
      {"garbage", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rateDate);
    // The first start only gives access to the preferences; save puts the keys on the disk, and
    // the second start finds them and clears the stale ones. All three are written anew for each
    // case, so nothing is left over from the last.
    start();
    plat().prefs().setString("rateDate", c.rateDate);
    plat().prefs().setInt("rate", 1);
    plat().prefs().setInt("playgames", 1);
    plat().prefs().save();
    stop();
    start();
    EXPECT_EQ(plat().prefs().hasKey("playgames"), c.playgames);
    EXPECT_EQ(plat().prefs().hasKey("rate"), c.rate);
    EXPECT_EQ(plat().prefs().hasKey("rateDate"), c.rate);
  }
}

}  // namespace
