// The bonus wheel and the rewarded video through the lobby: the daily free
// spin on a new calendar day, the video spin, the sector table, one collect
// per press, and the daily quests reset at most once a day.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_harness.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "progression/spinner_prizes.h"
#include "progression/spinner_script.h"
#include "progression/spinner_wheel.h"
#include "services/advert.h"
#include "screens/advert_view.h"

namespace {

constexpr const char* kDay1 = "2026-03-14 09:00:00";
constexpr const char* kDay2 = "2026-03-15 10:00:00";

std::vector<std::string> faceTexts();
std::vector<std::string> formatted(const auto& prizes);

class BonusWheelTest : public GameHarness {
 protected:
  // A first run on day 1 (it stores "LaunchDate"), then a start on `day`.
  void startOn(const char* day) {
    Start how;
    how.now = day;
    startInLobby(how);
  }
  void firstRunThenStartOn(const char* day) {
    startOn(kDay1);
    run("quit");
    stop();
    startOn(day);
  }
  platform::Json wheel() { return state()["wheel"]; }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
  std::string launchDate() { return plat().prefs().getString("LaunchDate"); }
  void untilStopped() {
    ASSERT_TRUE(runner->advanceUntil([] { return !SpinWheel::Inst->spinning(); }, 6));
  }
  SpinnerScript& spinner() { return *SpinnerScript::Inst; }
  SpinWheel& rotor() { return *SpinWheel::Inst; }
};

TEST(SectorTable, StopAnglesNameTheirSector) {
  struct Case {
    float z;
    int32_t index;
  };
  // Both edges of every sector: its first angle and the last one before the next.
  const Case cases[] = {{0, 0},      {23.9f, 0},  {24, 1},     {67.9f, 1},  {68, 2},     {113.9f, 2},
                        {114, 3},    {156.9f, 3}, {157, 4},    {201.9f, 4}, {202, 5},    {246.9f, 5},
                        {247, 6},    {291.9f, 6}, {292, 7},    {337.9f, 7}, {338, 0},    {359.9f, 0}};
  for (const auto& c : cases) EXPECT_EQ(spinner::SectorOfAngle(c.z), c.index) << c.z;
  // randomTime 22 and d = 3: 8055 degrees, which stops on sector 3.
  EXPECT_FLOAT_EQ(spinner::NormaliseAngle(45.0f * 3 + 22 * 360.0f), 135.0f);
  EXPECT_FLOAT_EQ(spinner::NormaliseAngle(-45), 315.0f);
  const auto curve = spinner::SpinCurve();
  EXPECT_FLOAT_EQ(curve.evaluate(0), 0);
  EXPECT_FLOAT_EQ(curve.evaluate(1), 1);
  EXPECT_GT(curve.evaluate(0.5f), 0.8f);  // fast first, settling at the end
}

// The prize tables written out, so an edit of either shows here.
TEST(SectorTable, PrizeTablesInSectorOrder) {
  EXPECT_THAT(spinner::kDailyPrize, testing::ElementsAre(500, 1000, 2500, 750, 5000, 1500, 10000, 2000));
  EXPECT_THAT(spinner::kWheelPrize, testing::ElementsAre(250, 500, 1000, 300, 2000, 750, 5000, 400));
}

TEST_F(BonusWheelTest, ANewDayOpensTheWheelAndTheFreeSpinPaysTheDailySectorItStopsOn) {
  startOn(kDay1);
  EXPECT_EQ(wheel()["open"], false);  // the first run only stores the day
  EXPECT_EQ(launchDate().substr(0, 10), "2026-03-14");
  run("quit");
  stop();

  startOn(kDay2);
  EXPECT_EQ(wheel()["open"], true);
  EXPECT_EQ(wheel()["free"], true);
  EXPECT_FALSE(spinner().closeBtn->activeInHierarchy());  // a free spin cannot be dismissed
  advance(1.0);
  const int64_t before = chips();
  run("tap freeSpin");
  EXPECT_EQ(wheel()["spinning"], true);
  untilStopped();
  const int32_t index = wheel()["index"];
  EXPECT_EQ(index, spinner::SectorOfAngle(spinner::NormaliseAngle(rotor().rotor()->rotation())));
  EXPECT_EQ(index, rotor().drawnSector);
  const int32_t prize = wheel()["prize"];
  EXPECT_EQ(prize, spinner::kDailyPrize[static_cast<size_t>(index)]);
  // In the balance (and saved) at once, before the coins and before "collect".
  EXPECT_EQ(chips(), before + prize);
  EXPECT_FALSE(plat().prefs().unsaved());
  EXPECT_EQ(toasts().back().text, std::to_string(prize) + " added to your account.");
  EXPECT_EQ(launchDate().substr(0, 10), "2026-03-15");  // used up in the save that paid it
  advance(1.5);
  // One press, one collect; the second does nothing.
  run("tap collect");
  spinner().OnOptionsBtnClick("collect");
  EXPECT_EQ(launchDate().substr(0, 10), "2026-03-15");
  advance(4.0);
  EXPECT_EQ(wheel()["open"], false);
  EXPECT_EQ(chips(), before + prize);
  EXPECT_EQ(state()["lobby"]["chipsText"], GS::FormatNumber(before + prize));
  stop();

  // A third run the same day does not open it.
  Start later;
  later.now = "2026-03-15 22:00:00";
  startInLobby(later);
  EXPECT_EQ(wheel()["open"], false);
}

TEST_F(BonusWheelTest, TheOpenWheelCoversTheLobbyFromAScriptsTapsAsFromAFinger) {
  firstRunThenStartOn(kDay2);
  ASSERT_EQ(wheel()["open"], true);
  advance(1.0);
  for (const char* name : {"playNow", "chipsStore"}) {
    SCOPED_TRACE(name);
    EXPECT_THAT(line(std::string("tap ") + name), ::testing::StartsWith("\"" + std::string(name) + "\" is covered by "));
  }
  advance(1.0);
  EXPECT_EQ(screen(), "Dashboard") << "no match starts under the wheel";
  EXPECT_EQ(state()["store"]["open"], false);
  EXPECT_EQ(line("tap freeSpin"), "");
}

TEST_F(BonusWheelTest, AVideoSpinPlaysTheAdvertAndPaysFromTheVideoListWithoutTouchingTheDay) {
  Start how;
  how.online = true;
  how.config.advertPlaySeconds = 3;
  startInLobby(how);
  const std::string day = launchDate();
  advance(2.0);  // the video loads
  EXPECT_EQ(state()["advert"]["loaded"], true);
  run("tap wheel\nwait 1");
  EXPECT_EQ(wheel()["open"], true);
  EXPECT_EQ(wheel()["free"], false);
  EXPECT_TRUE(spinner().closeBtn->activeInHierarchy());
  run("tap videoSpin\nwait 0.6");
  ASSERT_EQ(state()["alerts"].size(), 1u);
  EXPECT_EQ(state()["alerts"][0]["title"], "Get Free Spin");
  const int64_t before = chips();
  run("tap watch\nwait 0.4");
  EXPECT_EQ(state()["advert"]["showing"], true);
  EXPECT_EQ(state()["alerts"].size(), 0u);  // the alert gives way to the advert
  auto* advert = findAs<AdvertView>("Advert");
  ASSERT_NE(advert, nullptr);
  EXPECT_FALSE(advert->find("close")->active());  // no close button while it plays
  run("wait 2.7");
  EXPECT_TRUE(advert->find("close")->active());
  EXPECT_EQ(wheel()["spinning"], false);  // the spin waits for the close
  advert->find("close")->onTap({});
  EXPECT_EQ(state()["advert"]["showing"], false);
  EXPECT_EQ(wheel()["spinning"], true);
  untilStopped();
  const int32_t index = wheel()["index"];
  EXPECT_EQ(wheel()["prize"], spinner::kWheelPrize[static_cast<size_t>(index)]);
  EXPECT_EQ(chips(), before + spinner::kWheelPrize[static_cast<size_t>(index)]);
  advance(1.0);
  run("tap collect\nwait 1");
  EXPECT_EQ(launchDate(), day);
  EXPECT_EQ(wheel()["open"], false);
  // A new video is on its way for the next spin.
  advance(2.0);
  EXPECT_EQ(state()["advert"]["loaded"], true);
}

// The advert's PLAY FREE opens the advertised game's page; after the spin,
// with no spin left, the wheel no longer offers "one more spin".
TEST_F(BonusWheelTest, TheAdvertsPlayButtonOpensTheStorePageAndTheSpentSpinIsNotOfferedAgain) {
  Start how;
  how.online = true;
  how.config.advertPlaySeconds = 1;
  startInLobby(how);
  advance(2.0);
  run("tap wheel\nwait 1\nexpect-text \"one more spin\"\ntap videoSpin\nwait 0.6\ntap watch\nwait 0.4");
  run("tap posterPlay");
  ASSERT_EQ(state()["openedUrls"].size(), 1u);
  EXPECT_EQ(state()["openedUrls"][0], gs().getShareRateUrl());
  run("wait 1.2\ntap close");
  untilStopped();
  advance(1.0);
  run("expect-no-text \"one more spin\"");
}

TEST_F(BonusWheelTest, WatchVideoQuestAdvancesAtTheEndOfPlaybackAndTheSpinComesAtClose) {
  Start how;
  how.online = true;
  how.config.advertPlaySeconds = 2;
  startInLobby(how);
  auto watched = [this] {
    int64_t n = 0;
    for (const auto& q : gs().DailyQuests)
      if (q.questType == QuestType::WatchVideo) n += q.AchievedValue;
    return n;
  };
  advance(2.0);
  const int64_t before = watched();
  run("tap wheel\nwait 1\ntap videoSpin\nwait 0.5\ntap watch\nwait 2.1");
  EXPECT_EQ(watched(), before + 1);
  EXPECT_EQ(wheel()["spinning"], false);
  run("tap close\nwait 0.1");
  EXPECT_EQ(wheel()["spinning"], true);
}

TEST_F(BonusWheelTest, NoVideoMeansNoSpin) {
  // Offline: the watch button does nothing at all.
  startInLobby();
  advance(2.0);
  EXPECT_EQ(state()["advert"]["loaded"], false);
  run("tap wheel\nwait 1\ntap videoSpin\nwait 0.5\ntap watch\nwait 0.5");
  EXPECT_EQ(state()["advert"]["showing"], false);
  EXPECT_EQ(wheel()["spinning"], false);
  stop();
  // Online but the provider fails: every request asks again and says so.
  Start how;
  how.online = true;
  how.config.advertFails = true;
  startInLobby(how);
  advance(2.0);
  run("tap wheel\nwait 1\ntap videoSpin\nwait 0.5\ntap watch\ntap watch\nwait 0.2");
  int notAvailable = 0;
  for (const auto& t : toasts()) notAvailable += t.text == FacebookadsManager::kNotAvailable;
  EXPECT_EQ(notAvailable, 2);
  EXPECT_EQ(state()["advert"]["showing"], false);
  EXPECT_EQ(wheel()["spinning"], false);
}

TEST_F(BonusWheelTest, AnAdvertWhoseScreenGoesAwayGivesNothing) {
  Start how;
  how.online = true;
  how.config.advertPlaySeconds = 2;
  startInLobby(how);
  advance(2.0);
  run("tap wheel\nwait 1\ntap videoSpin\nwait 0.5\ntap watch\nwait 0.5");
  ASSERT_EQ(state()["advert"]["showing"], true);
  gs().LoadNextScene("Splash");
  advance(3.0);
  EXPECT_EQ(state()["advert"]["showing"], false);
  EXPECT_TRUE(logged("destroyed before it was closed"));
}

TEST_F(BonusWheelTest, TheDaysFreeSpinIsUsedUpInTheSaveThatPaysItsPrize) {
  firstRunThenStartOn(kDay2);
  advance(1.0);
  const int64_t before = chips();
  run("tap freeSpin");
  untilStopped();
  const int32_t prize = wheel()["prize"];
  stop();  // killed between the stop and collect

  Start later;
  later.now = "2026-03-15 18:00:00";
  startInLobby(later);
  EXPECT_EQ(chips(), before + prize);
  EXPECT_EQ(wheel()["open"], false);  // parked
  EXPECT_EQ(faceTexts(), formatted(spinner::kWheelPrize));
  run("tap wheel\nwait 1");
  EXPECT_EQ(wheel()["free"], false);  // and a tap opens it for a video spin
  stop();

  // A prize whose save is refused pays nothing, and the day's spin stays.
  Start next;
  next.now = "2026-03-16 08:00:00";
  startInLobby(next);
  advance(1.0);
  const auto blocker = data.path() / "prefs.json.tmp";
  std::filesystem::create_directories(blocker);
  run("tap freeSpin");
  untilStopped();
  EXPECT_EQ(chips(), before + prize);
  EXPECT_EQ(launchDate().substr(0, 10), "2026-03-15");
  stop();
  std::filesystem::remove_all(blocker);
  next.now = "2026-03-16 09:00:00";
  startInLobby(next);
  EXPECT_EQ(wheel()["open"], true);
  EXPECT_EQ(wheel()["free"], true);
  EXPECT_EQ(chips(), before + prize);
}

TEST_F(BonusWheelTest, ASpinCollectedAcrossTheLastDayOfTheCalendarIsNotOfferedAgain) {
  startOn("9999-12-30 12:00:00");
  run("quit");
  stop();
  startOn("9999-12-31 23:59:57");
  ASSERT_EQ(wheel()["open"], true);
  advance(1.0);
  run("tap freeSpin");
  untilStopped();  // past midnight by now
  advance(1.5);
  run("tap collect\nwait 2");
  EXPECT_TRUE(platform::LocalDateTime::parse(launchDate())) << launchDate();
  run("quit");
  stop();
  startOn("9999-12-31 23:59:59");
  EXPECT_EQ(wheel()["open"], false);
}

TEST_F(BonusWheelTest, DailyQuestsResetOnTheFirstOpeningOfTheDayOnly) {
  firstRunThenStartOn(kDay2);
  ASSERT_EQ(wheel()["open"], true);
  advance(1.0);  // the title shows: today's reset is done
  ASSERT_FALSE(gs().DailyQuests.empty());
  EXPECT_EQ(plat().prefs().getString(SpinnerScript::kQuestResetKey), "2026-03-15");
  gs().DailyQuests[0].AchievedValue = 1;
  gs().SaveData();
  stop();
  // The free spin was never collected: the wheel opens again the same day, and
  // the progress made in between stays.
  Start again;
  again.now = "2026-03-15 18:00:00";
  startInLobby(again);
  ASSERT_EQ(wheel()["open"], true);
  advance(1.0);
  EXPECT_EQ(gs().DailyQuests[0].AchievedValue, 1);
  stop();
  // The next day resets it.
  Start next;
  next.now = "2026-03-16 08:00:00";
  startInLobby(next);
  advance(1.0);
  EXPECT_EQ(gs().DailyQuests[0].AchievedValue, 0);
}

}  // namespace

namespace {

// The prize texts on the wheel's face, in sector order.
std::vector<std::string> faceTexts() {
  std::vector<std::string> texts;
  SpinWheel::Inst->visit([&](platform::Element& e) {
    if (auto* t = dynamic_cast<platform::Text*>(&e)) texts.push_back(t->text());
  });
  return texts;
}

std::vector<std::string> formatted(const auto& prizes) {
  std::vector<std::string> texts;
  for (auto p : prizes) texts.push_back(GS::FormatNumber(p));
  return texts;
}

}  // namespace

TEST_F(BonusWheelTest, TheRestingWheelShowsThePrizesATapWouldSpinFor) {
  startOn(kDay1);  // the first run stores the day: a tap gives a video spin
  EXPECT_EQ(faceTexts(), formatted(spinner::kWheelPrize));
  run("quit");
  stop();
  startOn(kDay2);  // the free spin of the day: the daily list
  EXPECT_EQ(faceTexts(), formatted(spinner::kDailyPrize));
  advance(1.0);
  run("tap freeSpin");
  untilStopped();
  advance(1.5);
  run("tap collect\nwait 2");
  EXPECT_EQ(wheel()["open"], false);
  EXPECT_EQ(faceTexts(), formatted(spinner::kWheelPrize)) << "collected: the next tap is a video spin";
}
