// The wallet in the running game: the wheel, the timed bonus, a match's boot
// and payout, the level-up, a quest claim and Hi-Lo each move the chips by one saved
// wallet change with its reason, and nothing else moves them (each change
// starts where the one before ended, and the last ends at the balance).
#include "rewards_harness.h"
#include <algorithm>

#include "platform/picture.h"
#include "progression/spinner_wheel.h"
#include "progression/ui/hilo_game_script.h"
#include "state/wallet.h"

namespace {

class WalletPaths : public RewardsHarness {
 protected:
  void listen() {
    heard.clear();
    hearing = gs().wallet().listen([this](const ChipChange& c) { heard.push_back(c); });
  }
  bool heardReason(ChipReason reason) const {
    for (const auto& c : heard)
      if (c.reason == reason) return true;
    return false;
  }
  void TearDown() override { hearing.reset(); }

  std::shared_ptr<void> hearing;
  std::vector<ChipChange> heard;
};

TEST_F(WalletPaths, EveryCreditOfTheLobbyAndTheTableIsOneChainedWalletChange) {
  Start day1;
  day1.now = "2026-03-14 09:00:00";
  startInLobby(day1);
  run("quit");
  stop();
  Start day2;
  day2.now = "2026-03-15 09:00:00";
  startInLobby(day2);
  listen();
  const int64_t first = chips();

  run("wait 1\ntap freeSpin");
  ASSERT_TRUE(runner->advanceUntil([] { return !SpinWheel::Inst->spinning(); }, 8));
  run("wait 1.5\ntap collect\nwait 2");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].reason, ChipReason::Spin);

  run("wait 60\ntap bonus\nwait 4");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].reason, ChipReason::Bonus);
  EXPECT_EQ(heard[1].amount, 1000);

  gs().CurrentLevelChips = 20999;          // the boot completes level 1
  gs().DailyQuests[0].AchievedValue = 29;  // and the 30th game the daily quest
  run("tap playNow\nuntil-screen Playing 10\nplay-to-end 600\nwait 3\ntap lobby\nuntil-screen Dashboard 10\nwait 1");
  EXPECT_TRUE(heardReason(ChipReason::MatchBoot));
  ASSERT_TRUE(popupOpen("LevelUpPopup"));
  run("tap collect\nwait 4");
  EXPECT_EQ(heard.back().reason, ChipReason::LevelUp);
  EXPECT_EQ(heard.back().amount, 1000);
  run("tap quest\nwait 0.6\ntap claim0\nwait 4");
  EXPECT_EQ(heard.back().reason, ChipReason::Quest);

  // Hi-Lo on a deck of a two and an ace: five right calls win five times the stake.
  run("tap hiloGame\nwait 0.6");
  ASSERT_NE(HiLoGameScript::Inst, nullptr);
  auto face = [&](const char* name) {
    auto it = std::find_if(gs().cardFacePictures().begin(), gs().cardFacePictures().end(),
                           [&](const PictureRef& p) { return p && p->name() == name; });
    return it == gs().cardFacePictures().end() ? PictureRef{} : *it;
  };
  gs().OneDeckCard = {face("S-2"), face("L-14"), face("K-5")};  // the last is never drawn
  run("tap stake\ntype 100\ntap start\nwait 0.6");
  for (int i = 0; i < 5; ++i) {
    const bool aceOnShow = state()["hilo"]["card"].get<std::string>() == "L-14";
    run(std::string("tap ") + (aceOnShow ? "high" : "low") + "\nwait 1.6");
  }
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2].reason, ChipReason::HiLo);
  EXPECT_EQ(heard[heard.size() - 2].amount, -100);
  EXPECT_EQ(heard.back().reason, ChipReason::HiLo);
  EXPECT_EQ(heard.back().amount, 500);

  int64_t balance = first;
  for (const auto& c : heard) {
    EXPECT_EQ(c.before, balance) << chipReasonName(c.reason) << ": the chips moved outside the wallet";
    balance = c.after;
  }
  EXPECT_EQ(chips(), balance);
  stop();
  start();
  EXPECT_EQ(chips(), balance);  // every change was on disk
}

}  // namespace
