// The lobby's coin flight: credit first (balance, level share, saved), then
// 14 coins along the path while the counter counts up to the exact balance.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_harness.h"
#include "lobby/dashboard.h"
#include "platform/prefs.h"
#include "platform/scheduler.h"
#include "platform/text.h"
#include "progression/ui/level_up_popup.h"
#include "screens/coin_flight.h"
#include "screens/ui_kit.h"

namespace {

class CoinFlightTest : public GameHarness {
 protected:
  CoinFlight* flight() { return findAs<CoinFlight>("CoinFlight"); }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
  std::string storedText() {
    std::ifstream in(data.path() / "prefs.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(CoinCountUp, IsExactAtBothEndsAndStaysInsideTheSpan) {
  // A float count-up would end on 123,456,792.
  EXPECT_EQ(CoinFlight::CountValue(100000, 123456789, 1.0f), 123456789);
  EXPECT_EQ(CoinFlight::CountValue(100000, 123456789, 0.0f), 100000);
  EXPECT_EQ(CoinFlight::CountValue(0, INT64_MAX, 1.0f), INT64_MAX);
  int64_t last = 0;
  for (float t = 0; t <= 1.0f; t += 0.03125f) {
    const int64_t v = CoinFlight::CountValue(0, 9'000'000'000'000'000'000, t);
    EXPECT_GE(v, last);
    EXPECT_LE(v, 9'000'000'000'000'000'000);
    last = v;
  }
}

TEST_F(CoinFlightTest, CreditsAndSavesAtOnceThenFliesFourteenCoinsAndCountsToTheBalance) {
  startInLobby();
  auto& d = *Dashboard::Inst;
  ASSERT_EQ(d._bonuspath.size(), 20u);
  d.PathAnimation(123356789, d._bonuspath, ChipReason::Bonus);
  // In the balance and on disk before any coin lands.
  EXPECT_EQ(chips(), 123456789);
  EXPECT_FALSE(plat().prefs().unsaved());
  EXPECT_NE(storedText().find("123456789"), std::string::npos);

  ASSERT_NE(flight(), nullptr);
  EXPECT_EQ(flight()->coinsMade(), 1);
  advance(0.55);
  EXPECT_EQ(flight()->coinsMade(), 6);  // one every 0.1 s
  advance(1.0);
  EXPECT_EQ(flight()->coinsMade(), CoinFlight::kCoins);
  EXPECT_NE(d.ChipsText->text(), GS::FormatNumber(123456789));  // still counting
  advance(2.0);
  EXPECT_EQ(flight(), nullptr);  // every coin landed, the flight is gone
  EXPECT_EQ(d.ChipsText->text(), GS::FormatNumber(123456789));
  EXPECT_EQ(toasts().back().text, "123356789 chips added to your account.");
  EXPECT_EQ(chips(), 123456789);
}

TEST_F(CoinFlightTest, ATenthOfTheRewardCountsTowardTheLevel) {
  startInLobby();
  const int64_t before = gs().CurrentLevelChips;
  Dashboard::Inst->PathAnimation(2005, Dashboard::Inst->_questpath, ChipReason::Quest);
  EXPECT_EQ(gs().CurrentLevelChips, before + 200);
}

TEST_F(CoinFlightTest, LevelUpPopupClosesWhenTheLastCoinLands) {
  startInLobby();
  auto& d = *Dashboard::Inst;
  ASSERT_TRUE(gs().LevelUpPrefeb);
  gs().LevelUpPrefeb(*d.dashboardPrefebUI);
  advance(0.6);
  ASSERT_NE(LevelUpPopup::Inst, nullptr);
  d.PathAnimation(500, d._levelpath, ChipReason::LevelUp);
  advance(3.0);
  ASSERT_NE(LevelUpPopup::Inst, nullptr);  // the 14th coin leaves at 1.3 s and lands at 3.3 s
  EXPECT_TRUE(LevelUpPopup::Inst->visible());
  advance(1.5);
  EXPECT_EQ(LevelUpPopup::Inst, nullptr);
}

// Nothing refreshes the lobby by hand here: the counter hears the wallet.
TEST_F(CoinFlightTest, TheCounterFollowsEverySavedChangeButThoseOfTheWheelAndHiLo) {
  startInLobby();
  auto& counter = *Dashboard::Inst->ChipsText;
  ASSERT_TRUE(gs().wallet().change(1234, ChipReason::Purchase));
  EXPECT_EQ(counter.text(), GS::FormatNumber(101234));
  ASSERT_TRUE(gs().wallet().change(-234, ChipReason::Restore));
  EXPECT_EQ(counter.text(), GS::FormatNumber(101000));
  // Each refreshes the lobby itself when it has shown the result.
  ASSERT_TRUE(gs().wallet().change(500, ChipReason::Spin));
  ASSERT_TRUE(gs().wallet().change(500, ChipReason::HiLo));
  EXPECT_EQ(counter.text(), GS::FormatNumber(101000));
}

TEST_F(CoinFlightTest, LeavingTheLobbyMidFlightKeepsTheChipsAndStopsTheCoins) {
  startInLobby();
  const size_t tasksBefore = plat().scheduler().taskCount();
  Dashboard::Inst->PathAnimation(2000, Dashboard::Inst->_questpath, ChipReason::Quest);
  advance(0.5);
  EXPECT_GT(plat().scheduler().taskCount(), tasksBefore);
  gs().LoadNextScene("Splash");
  advance(0.5);
  EXPECT_EQ(Dashboard::Inst, nullptr);
  EXPECT_EQ(chips(), 102000);
  EXPECT_EQ(flight(), nullptr);
  EXPECT_LE(plat().scheduler().taskCount(), tasksBefore + 4);  // the splash's own work only
  // Back in the lobby the balance shows as it is, with nothing counted twice.
  run("until-screen Dashboard 10");
  advance(3.0);
  ASSERT_NE(Dashboard::Inst, nullptr);
  EXPECT_EQ(Dashboard::Inst->ChipsText->text(), GS::FormatNumber(102000));
  EXPECT_EQ(chips(), 102000);
}

}  // namespace
