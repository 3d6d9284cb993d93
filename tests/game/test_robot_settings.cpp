// The robots' level in the settings, the private table's own choice, and a
// whole match against Expert robots through the real screens.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "match/playing_script.h"
#include "platform/prefs.h"

namespace {

// These tests drive the robot level and the hint switch through the real screens, then read them
// back from the game state, the stored preferences and the seats of a started match. The level in
// the settings is what Quick Play seats, while a private table carries its own choice. Hints and
// the list after a match both compare the player's card with the Expert's.
class RobotSettings : public GameHarness {};

TEST_F(RobotSettings, TheSettingsCycleTheLevelAndStoreItWithTheHints) {
  startInLobby();
  EXPECT_EQ(state()["robots"]["setting"], "Classic");
  EXPECT_EQ(state()["hints"], false);
  // One tap moves Classic to Expert and the next to Easy. The two taps after that pass through
  // Classic and land on Expert again, so the cycle has three steps.
  run("tap settings\nwait 0.6\nexpect-text Classic\ntap robots\nexpect-text Expert");
  EXPECT_EQ(gs().robotLevel(), RobotLevel::Expert);
  run("tap robots\nexpect-text Easy\ntap robots\ntap robots\ntap hints");
  EXPECT_EQ(gs().robotLevel(), RobotLevel::Expert);
  EXPECT_TRUE(gs().hintsOn());
  // The pause is what stores the settings here. The default of -1 tells a missing key from a
  // stored one, and Expert is stored as 2.
  run("pause");
  EXPECT_EQ(plat().prefs().getInt("robots", -1), 2);
  EXPECT_EQ(plat().prefs().getInt("hints", -1), 1);

  // Read back at the next start; a stored level out of range falls back to Classic.
  stop();
  startInLobby();
  EXPECT_EQ(gs().robotLevel(), RobotLevel::Expert);
  EXPECT_TRUE(gs().hintsOn());
  plat().prefs().setInt("robots", 7);
  plat().prefs().save();
  stop();
  startInLobby();
  EXPECT_EQ(gs().robotLevel(), RobotLevel::Classic);
}

TEST_F(RobotSettings, QuickPlaySeatsTheSettingsLevelAndPlaysToTheEnd) {
  startInLobby();
  while (gs().robotLevel() != RobotLevel::Expert) gs().cycleRobotLevel();
  run("tap playNow\nuntil-screen Playing 10");
  EXPECT_EQ(state()["robots"]["seats"], platform::Json::array({"Player", "Expert", "Expert", "Expert"}));
  run("play-to-end");
  EXPECT_EQ(state()["match"]["phase"], "finished");
}

TEST_F(RobotSettings, ThePrivateTableChoosesItsOwnRobots) {
  startInLobby();
  while (gs().robotLevel() != RobotLevel::Expert) gs().cycleRobotLevel();
  run("tap private\nwait 0.6\ntap robotsEasy\ntap seats3\nwait 0.6\ntap play\nuntil-screen Playing 10");
  EXPECT_EQ(state()["robots"]["table"], "Easy");
  EXPECT_EQ(state()["robots"]["seats"], platform::Json::array({"Player", "Easy", "Easy"}));
  // The setting was cycled to Expert before the table was opened, so a table choice that leaked
  // into it would show up as Easy.
  EXPECT_EQ(state()["robots"]["setting"], "Expert") << "the table's choice leaves the setting alone";
}

TEST_F(RobotSettings, TheHintRaisesTheExpertsCardOnlyOnThePlayersTurn) {
  startInLobby();
  run("tap playNow\nuntil-screen Playing 10");
  EXPECT_NE(line("tap hint"), "") << "no hint button while Hints is off";

  stop();
  startInLobby();
  // toggleHints flips the switch, so it is called only when hints are off; a blind call could turn
  // them off.
  if (!gs().hintsOn()) gs().toggleHints();
  run("tap playNow\nuntil-screen Playing 10\nwait 2");
  // The deal is under way: no hint.
  EXPECT_FALSE(state()["match"].contains("hint"));
  EXPECT_NE(line("tap hint"), "");
  run("until-turn 60");
  // Up to three turns are checked, and the loop ends early if the match finishes first, since no
  // hint is expected then.
  for (int turn = 0; turn < 3 && state()["match"]["phase"] == "playing"; ++turn) {
    const platform::Json match = state()["match"];
    ASSERT_TRUE(match.contains("hint")) << match.dump();
    const std::string card = match["hint"];
    run("tap hint\nwait 0.5");
    CardCell* raised = PlayingScript::Inst->engine().raisedCard();
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->card().card_name, card);
    // Seat 0 is the player. The raised card must also be a legal throw in the engine's own state,
    // not merely match the hint's name.
    EXPECT_TRUE(rules::CanThrow(PlayingScript::Inst->engine().state, 0, raised->card())) << card << " " << state()["match"].dump();
    run("play-any\nuntil-turn 60");
  }
}

TEST_F(RobotSettings, TheReviewListsThePlayersOtherCardsWorstFirst) {
  startInLobby();
  run("tap playNow\nuntil-screen Playing 10\nplay-to-end 600\nwait 3");
  const platform::Json review = state()["match"]["review"];
  ASSERT_TRUE(review.is_array());
  // play-any throws the first card it may: the Expert would often throw another.
  ASSERT_FALSE(review.empty());
  // The first entry is compared too, so it must be at least -2; after that each entry may equal or
  // exceed the one before.
  double previous = -2;
  for (const auto& entry : review) {
    EXPECT_NE(entry["played"], entry["expert"]);
    EXPECT_GE(entry["paidChange"].get<double>(), previous) << "worst first";
    previous = entry["paidChange"].get<double>();
  }
  run("tap review\nwait 0.3");
  EXPECT_TRUE(state()["match"]["reviewShown"]);
  run("expect-text Trick " + std::to_string(review[0]["trick"].get<int>()) + ":");
  run("back\nwait 0.3");
  EXPECT_FALSE(state()["match"]["reviewShown"]);
  EXPECT_EQ(screen(), "Playing") << "the back key closed the review, not the popup";
}

}  // namespace
