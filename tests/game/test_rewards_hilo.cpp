// Hi-Lo in the real game: stake entry, the five calls to a win and a call to a
// loss with the exact texts and balances, the stake checks, and that every
// change of the chips is on disk at once (a forced kill right after keeps it).
// The deck is narrowed to a two and an ace (and one face that is never drawn,
// the last position), so each next card is known and a call is right or wrong
// by choice.
#include <algorithm>
#include <limits>

#include "rewards_harness.h"
#include "progression/ui/hilo_game_script.h"
#include "platform/picture.h"
#include "state/wallet.h"

namespace {

class HiLoGame : public RewardsHarness {
 protected:
  void enterLobby(int64_t chips) {
    startInLobby();
    gs()._profileInfo.myInfo->chip = chips;
    gs().SaveData();
  }
  void openHiLo() {
    run("tap hiloGame\nwait 0.6");
    ASSERT_NE(HiLoGameScript::Inst, nullptr);
  }
  void narrowDeck() {
    auto face = [&](const char* name) {
      auto it = std::find_if(gs().cardFacePictures().begin(), gs().cardFacePictures().end(),
                             [&](const PictureRef& p) { return p && p->name() == name; });
      return it == gs().cardFacePictures().end() ? PictureRef{} : *it;
    };
    gs().OneDeckCard = {face("S-2"), face("L-14"), face("K-5")};
    ASSERT_TRUE(gs().OneDeckCard[0] && gs().OneDeckCard[1]);
  }
  platform::Json hilo() { return state()["hilo"]; }
  // The right call for the card on show (a two: low; an ace: high), or the wrong one.
  std::string callFor(bool right) {
    const bool aceOnShow = hilo()["card"].get<std::string>() == "L-14";
    return (aceOnShow == right) ? "high" : "low";
  }
  void stake(const std::string& amount) { run("tap stake\ntype " + amount + "\ntap start\nwait 0.6"); }
  int64_t chipsAfterForcedKill() {
    stop();
    start();
    return gs()._profileInfo.myInfo->chip;
  }
};

TEST_F(HiLoGame, FiveRightCallsPayFiveTimesTheStake) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  EXPECT_TRUE(textVisible("5X Chips"));
  EXPECT_EQ(hilo()["stage"], "bet");
  stake("1000");  // the whole balance is accepted
  EXPECT_EQ(chips(), 0);
  EXPECT_EQ(hilo()["stage"], "call");
  EXPECT_EQ(hilo()["remaining"], "5X");
  EXPECT_EQ(hilo()["stake"], 1000);
  EXPECT_TRUE(textVisible("5,000")) << "amounts grouped by thousands";
  const char* remaining[] = {"4X", "3X", "2X", "1X", "0X"};
  for (int i = 0; i < 5; ++i) {
    run("tap " + callFor(true));
    EXPECT_EQ(hilo()["remaining"], remaining[i]);
    EXPECT_EQ(hilo()["stage"], "drawing");
    run("wait 1.6");
  }
  const auto alerts = state()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Congratulations");
  EXPECT_EQ(alerts[0]["message"], "You won 5,000 chips in Hi-Lo game");
  EXPECT_EQ(chips(), 5000);
  EXPECT_EQ(hilo()["stage"], "bet");
  EXPECT_EQ(hilo()["remaining"], "5X");
  EXPECT_EQ(chipsAfterForcedKill(), 5000);
}

TEST_F(HiLoGame, AWrongCallLosesTheStakeAndResetStartsOver) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  stake("300");
  EXPECT_EQ(chips(), 700);
  run("tap " + callFor(true) + "\nwait 1.6");
  run("tap " + callFor(false) + "\nwait 0.6");
  EXPECT_EQ(hilo()["stage"], "lost");
  EXPECT_TRUE(textVisible("Opps You have loss the chips"));
  EXPECT_NE(line("tap high"), "");  // the calls are shut
  run("tap reset");
  EXPECT_EQ(hilo()["stage"], "bet");
  EXPECT_FALSE(textVisible("Opps You have loss the chips"));
  EXPECT_EQ(chips(), 700);
  EXPECT_EQ(chipsAfterForcedKill(), 700);
}

TEST_F(HiLoGame, FourRightCallsPayNothingAndAWrongFifthLosesTheStake) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  stake("1000");
  for (int i = 0; i < 4; ++i) {
    run("tap " + callFor(true) + "\nwait 1.6");
    EXPECT_EQ(chips(), 0) << "nothing is paid before the fifth right call (call " << i + 1 << ")";
  }
  EXPECT_EQ(hilo()["remaining"], "1X");
  run("tap " + callFor(false) + "\nwait 0.6");
  EXPECT_EQ(hilo()["stage"], "lost");
  EXPECT_TRUE(state()["alerts"].empty());
  EXPECT_EQ(chips(), 0);
  EXPECT_EQ(chipsAfterForcedKill(), 0);
}

TEST_F(HiLoGame, AStakeAboveTheChipsIsRefusedAndNothingIsDeducted) {
  enterLobby(1000);
  openHiLo();
  stake("1001");
  const auto alerts = state()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Alert");
  EXPECT_EQ(alerts[0]["message"], "You don't have enough chips");
  EXPECT_EQ(chips(), 1000);
  EXPECT_EQ(hilo()["stage"], "bet");
}

TEST_F(HiLoGame, TheStakeFieldTakesTwelveDigitsAndNothingElse) {
  enterLobby(1000);
  openHiLo();
  auto& field = *HiLoGameScript::Inst->BetInputText;
  run("tap stake\ntype 12ab-3.4");
  EXPECT_EQ(field.value(), "1234");
  field.setValue("");
  run("type 1234567890123456789");
  EXPECT_EQ(field.value(), "123456789012");
  // Empty and zero stakes start nothing and say nothing.
  for (const char* typed : {"", "0"}) {
    field.setValue(typed);
    run("tap start");
    EXPECT_EQ(hilo()["stage"], "bet") << typed;
    EXPECT_TRUE(state()["alerts"].empty()) << typed;
  }
}

// The field keeps the last stake; clicking it selects it, so typing replaces it.
TEST_F(HiLoGame, ClickingTheStakeFieldSelectsTheLastStakeSoTypingReplacesIt) {
  enterLobby(100000);
  openHiLo();
  narrowDeck();
  stake("1000");
  run("tap " + callFor(false) + "\nwait 0.6\ntap reset");
  ASSERT_EQ(hilo()["stage"], "bet");
  EXPECT_EQ(HiLoGameScript::Inst->BetInputText->value(), "1000");
  stake("500");
  EXPECT_EQ(hilo()["stake"], 500);
  EXPECT_TRUE(state()["alerts"].empty());
}

TEST_F(HiLoGame, AWinAtTheTopOfTheChipsSaturatesInsteadOfWrapping) {
  constexpr int64_t kMax = kChipCap;
  enterLobby(kMax - 10);
  openHiLo();
  narrowDeck();
  stake("999999999999");
  for (int i = 0; i < 5; ++i) run("tap " + callFor(true) + "\nwait 1.6");
  EXPECT_EQ(chips(), kMax);
  EXPECT_TRUE(textVisible("You won 4,999,999,999,995 chips in Hi-Lo game"));
}

TEST_F(HiLoGame, ClosingDuringTheWinningFlipKeepsTheWin) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  stake("100");
  for (int i = 0; i < 4; ++i) run("tap " + callFor(true) + "\nwait 1.6");
  run("tap " + callFor(true) + "\nwait 0.7\ntap close\nwait 1");
  EXPECT_EQ(HiLoGameScript::Inst, nullptr);
  EXPECT_EQ(chips(), 1400);
  EXPECT_EQ(chipsAfterForcedKill(), 1400);
}

TEST_F(HiLoGame, ClosingAfterTwoRightCallsLosesTheStake) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  stake("200");
  for (int i = 0; i < 2; ++i) run("tap " + callFor(true) + "\nwait 1.6");
  run("tap close\nwait 0.7");
  EXPECT_EQ(HiLoGameScript::Inst, nullptr);
  EXPECT_EQ(hilo()["stage"], "closed");
  EXPECT_EQ(chips(), 800);
}

TEST_F(HiLoGame, AStakeOrAWinTheDiskRefusesMovesNoChips) {
  enterLobby(1000);
  openHiLo();
  narrowDeck();
  const auto blocker = data.path() / "prefs.json.tmp";
  std::filesystem::create_directories(blocker);  // every save fails now
  stake("100");
  EXPECT_EQ(hilo()["stage"], "bet");
  EXPECT_EQ(chips(), 1000);
  EXPECT_TRUE(textVisible("Your chips could not be saved, Please try again later."));
  run("tap ok\nwait 0.6");
  std::filesystem::remove_all(blocker);
  stake("100");
  EXPECT_EQ(chips(), 900);  // taken and saved
  std::filesystem::create_directories(blocker);
  for (int i = 0; i < 5; ++i) run("tap " + callFor(true) + "\nwait 1.6");
  EXPECT_EQ(chips(), 900);
  EXPECT_FALSE(textVisible("You won 500 chips in Hi-Lo game"));
  EXPECT_TRUE(textVisible("Your chips could not be saved, Please try again later."));
  std::filesystem::remove_all(blocker);
  EXPECT_EQ(chipsAfterForcedKill(), 900);
}

}  // namespace
