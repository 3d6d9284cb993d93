// On a screen where nothing moves and no sound plays, a real-time loop (the
// window's, a browser's frame callback) is asked for no frame and no timer:
// it sleeps until an event. The lobby's countdown runs on meanwhile, shown
// again when the lobby comes back.
#include <gtest/gtest.h>

#include <string>

#include "match_harness.h"
#include "progression/timer_controller.h"

namespace {

using StillScreens = MatchHarness;

std::string wakeText(const platform::Platform::Wake& w) {
  if (w.frame) return "a frame now";
  return w.timerIn ? "a timer in " + std::to_string(*w.timerIn) + " s" : "nothing";
}

TEST_F(StillScreens, TheHumansTurnTheSettingsOverItAndTheRulesAskForNoWake) {
  startInLobby();
  if (!gs().hintsOn()) gs().toggleHints();
  run("tap playNow\nuntil-screen Playing 10\nuntil-turn 60\nwait 1");
  ASSERT_TRUE(state()["match"].contains("hint")) << "the hint shows on the player's turn";
  EXPECT_EQ(wakeText(plat().nextWake()), "nothing") << "the player's turn";
  run("tap settings\nwait 1");
  EXPECT_FALSE(state()["match"].contains("hint")) << "the settings cover the hint";
  EXPECT_EQ(wakeText(plat().nextWake()), "nothing") << "the settings over the table";
  run("tap help\nwait 1");
  EXPECT_EQ(wakeText(plat().nextWake()), "nothing") << "the rules pages";
  run("back\nwait 1\nback\nwait 1");
  EXPECT_TRUE(state()["match"].contains("hint")) << "back on the table, the hint shows again";
  EXPECT_EQ(wakeText(plat().nextWake()), "nothing");
}

TEST_F(StillScreens, TheCountdownNobodyShowsKeepsItsTimeAndWakesForItsLastTick) {
  startInLobby();
  run("tap playNow\nuntil-screen Playing 10\nuntil-turn 60");
  auto& timer = app->timer();
  const int32_t left = timer._time;
  ASSERT_GT(left, 5);
  run("wait 3");
  EXPECT_EQ(timer._time, left - 3) << "the ticks run at their times";
  EXPECT_EQ(wakeText(plat().nextWake()), "nothing") << "they wake no frame";
  run("wait " + std::to_string(left - 3));
  EXPECT_EQ(timer._time, 0);
  // The next tick stops the countdown and vibrates: it wakes.
  const auto w = plat().nextWake();
  ASSERT_TRUE(w.timerIn);
  EXPECT_LE(*w.timerIn, 1.0 + 1e-6);
}

}  // namespace
