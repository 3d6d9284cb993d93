// The robots' level in the settings, the private table's own choice, and a
// whole match against Expert robots through the real screens.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "platform/prefs.h"

namespace {

class RobotSettings : public GameHarness {};

TEST_F(RobotSettings, TheSettingsCycleTheLevelAndStoreItWithTheHints) {
  startInLobby();
  EXPECT_EQ(state()["robots"]["setting"], "Classic");
  EXPECT_EQ(state()["hints"], false);
  run("tap settings\nwait 0.6\nexpect-text Classic\ntap robots\nexpect-text Expert");
  EXPECT_EQ(gs().robotLevel, RobotLevel::Expert);
  run("tap robots\nexpect-text Easy\ntap robots\ntap robots\ntap hints");
  EXPECT_EQ(gs().robotLevel, RobotLevel::Expert);
  EXPECT_TRUE(gs().hints);
  run("pause");
  EXPECT_EQ(plat().prefs().getInt("robots", -1), 2);
  EXPECT_EQ(plat().prefs().getInt("hints", -1), 1);

  // Read back at the next start; a stored level out of range falls back to Classic.
  stop();
  startInLobby();
  EXPECT_EQ(gs().robotLevel, RobotLevel::Expert);
  EXPECT_TRUE(gs().hints);
  plat().prefs().setInt("robots", 7);
  plat().prefs().save();
  stop();
  startInLobby();
  EXPECT_EQ(gs().robotLevel, RobotLevel::Classic);
}

TEST_F(RobotSettings, QuickPlaySeatsTheSettingsLevelAndPlaysToTheEnd) {
  startInLobby();
  gs().robotLevel = RobotLevel::Expert;
  run("tap playNow\nuntil-screen Playing 10");
  EXPECT_EQ(state()["robots"]["seats"], platform::Json::array({"Player", "Expert", "Expert", "Expert"}));
  run("play-to-end");
  EXPECT_EQ(state()["match"]["phase"], "finished");
}

TEST_F(RobotSettings, ThePrivateTableChoosesItsOwnRobots) {
  startInLobby();
  gs().robotLevel = RobotLevel::Expert;
  run("tap private\nwait 0.6\ntap robotsEasy\ntap seats3\nwait 0.6\ntap play\nuntil-screen Playing 10");
  EXPECT_EQ(state()["robots"]["table"], "Easy");
  EXPECT_EQ(state()["robots"]["seats"], platform::Json::array({"Player", "Easy", "Easy"}));
  EXPECT_EQ(state()["robots"]["setting"], "Expert") << "the table's choice leaves the setting alone";
}

}  // namespace
