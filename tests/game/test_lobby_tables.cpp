// The lobby, quick play, the private-table panel, the public tables and seating.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game_harness.h"
#include "lobby/bet_selection.h"
#include "lobby/dashboard.h"
#include "lobby/play_on_table.h"
#include "match/table_setup.h"
#include "platform/text.h"
#include "screens/alert_ui.h"

namespace {

// Checks how the lobby turns presses into a table and how that table gets its players. LobbyTest
// works through scripted taps and reads the outcome from the game state, the scene and the log.
// SeatingTest writes the table choice itself and calls the seating directly, often against a
// roster of its own. Each case that needs a running game calls startInLobby first, because the
// Dashboard instance and the profile it changes come from there.
class LobbyTest : public GameHarness {
 protected:
  // Writes the balance field directly instead of going through the wallet, so a test that reads
  // the header afterwards calls onProfileChanged itself.
  void setChips(int64_t chips) { gs()._profileInfo.myInfo->chip = chips; }
  platform::Json alerts() { return state()["alerts"]; }
};

TEST_F(LobbyTest, ShowsNamePictureChipsAndLevel) {
  startInLobby();
  ASSERT_NE(Dashboard::Inst, nullptr);
  auto& d = *Dashboard::Inst;
  EXPECT_EQ(d.NameText->text(), "Guest");
  EXPECT_EQ(d.ChipsText->text(), GS::FormatNumber(100000));
  ASSERT_NE(gs().profilePicture(), nullptr);
  EXPECT_EQ(d.ProfilePic->picture(), gs().profilePicture());
  EXPECT_EQ(d.levelText->text(), "1");
  EXPECT_FLOAT_EQ(d.ProgressBar->fillAmount(), 0);
  EXPECT_FALSE(gs().fromSplash());
  // A change of the profile reaches the header.
  setChips(2500);
  gs().onProfileChanged();
  EXPECT_EQ(d.ChipsText->text(), GS::FormatNumber(2500));
}

TEST_F(LobbyTest, QuickPlayPicksTheLargestBootBelowAFifthOfTheChips) {
  startInLobby();
  struct Case {
    int64_t chips;
    int64_t boot;
  };
  // The boot must be strictly below a fifth: 2500 / 5 is exactly 500, so 500 is refused and 100 is
  // picked, while 2501 reaches 500. With 100 or 99 chips no boot qualifies and the pick falls back
  // to 100; refusing the game is left to the press itself.
  const Case cases[] = {{600, 100}, {2500, 100}, {2501, 500}, {100, 100}, {99, 100},
                        {5000001, 1000000}, {100000, 15000}};
  for (const auto& c : cases) {
    setChips(c.chips);
    // The pick is an index into betOptions, so it is looked up there before it is compared with a
    // boot.
    EXPECT_EQ(GS::betOptions[static_cast<size_t>(Dashboard::Inst->fetchAutoassignChipToPlay())], c.boot)
        << c.chips << " chips";
  }
}

TEST_F(LobbyTest, QuickPlayWithTooFewChipsShowsTheAlert) {
  startInLobby();
  setChips(99);
  // The wait is longer than a table takes to start, so still being on the Dashboard shows that no
  // start was under way.
  run("tap playNow\nwait 1.5");
  EXPECT_EQ(screen(), "Dashboard");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]["message"], "You don't have enough chips");
}

TEST_F(LobbyTest, QuickPlaySeatsFourClassicAndStartsWithinASecond) {
  startInLobby();
  // The smallest balance that gets the 500 boot, so the boot checked below can't be the fallback
  // of 100.
  setChips(2501);
  run("tap playNow");
  // The table and its players are settled by the tap itself; only the change of screen comes
  // later.
  EXPECT_EQ(gs()._tableInfo.boot_amount, 500);
  EXPECT_EQ(gs()._tableInfo.numOfPlayer, 4);
  EXPECT_EQ(gs()._tableInfo.Mode, Varient::Classic);
  EXPECT_EQ(gs()._playersUIInfo.size(), 4u);
  advance(0.45);
  EXPECT_EQ(screen(), "Dashboard");
  run("until-screen Playing 0.6");
  EXPECT_EQ(screen(), "Playing");
}

TEST_F(LobbyTest, PrivateTableFlow) {
  startInLobby();
  run("tap private\nwait 0.6");
  EXPECT_FALSE(Dashboard::Inst->centerBtn->active());
  EXPECT_TRUE(BetSelection::Inst->active());
  // The slider takes a position in the list of boots, not an amount: 13 is the 1M boot and 11,
  // used further down, is 100,000.
  run("tap Challenging\ntap seats5\nwait 0.6\nslide bootSlider 13\nexpect-text Boot Amount : 1M");
  EXPECT_EQ(gs().Mode, Varient::Challenging);
  EXPECT_EQ(gs().numOfPlayer, 5);
  EXPECT_EQ(gs().deck, 1);
  // 100,000 chips cannot pay a 1M boot.
  run("tap play\nwait 0.6");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(screen(), "Dashboard");
  run("tap ok\nwait 0.4\nslide bootSlider 11\nexpect-text Boot Amount : " + GS::FormatNumber(100000));
  // A private table asks only that the chips cover the boot. The five-times margin of quick play
  // does not apply here.
  setChips(100000);  // exactly the boot
  run("tap play\nuntil-screen Playing 1.1");
  EXPECT_TRUE(logged("analytics event Challenging_5"));
  EXPECT_EQ(gs()._tableInfo.boot_amount, 100000);
  EXPECT_EQ(gs()._playersUIInfo.size(), 5u);
}

TEST_F(LobbyTest, PrivateToggleIgnoresASecondPressDuringItsFade) {
  startInLobby();
  auto& d = *Dashboard::Inst;
  // The fade starts with this call and holds isBusy until it ends. The opposite call below is
  // dropped, not queued, so the centre buttons are still hidden once the fade is over.
  d.showPrivateTable(true);
  EXPECT_TRUE(d.isBusy);
  d.showPrivateTable(false);  // ignored
  advance(0.55);
  EXPECT_FALSE(d.isBusy);
  EXPECT_FALSE(d.centerBtn->active());
  run("tap close\nwait 0.6");
  EXPECT_TRUE(d.centerBtn->active());
  EXPECT_FALSE(BetSelection::Inst->active());
}

TEST_F(LobbyTest, PublicTableBeforeAnySeatChoiceSeatsFourClassic) {
  startInLobby();
  // Zero means that no seat count has been chosen yet. The default of four seats is used only
  // then, so the test makes sure of it first.
  ASSERT_EQ(gs().numOfPlayer, 0);
  run("tap publicTables\nwait 1\ntap deck2\ntap table3");
  EXPECT_EQ(gs()._tableInfo.numOfPlayer, 4);
  EXPECT_EQ(gs()._tableInfo.Mode, Varient::Classic);
  EXPECT_EQ(gs()._tableInfo.deckCount, 2);
  EXPECT_EQ(gs()._tableInfo.boot_amount, 5000);
  run("until-screen Playing 1.1");
}

TEST_F(LobbyTest, PublicTableModeButtonsDoNotWearTheGreyOfCancelAndUnselectedTabs) {
  startInLobby();
  run("tap publicTables\nwait 1");
  for (const char* name : {"tableMode0", "tableMode1", "deck1", "deck2"}) {
    auto* face = PlayOnTableScript::Inst->find(name)->findAs<platform::Image>("face");
    ASSERT_TRUE(face && face->picture()) << name;
    EXPECT_EQ(face->picture()->name().find("grey"), std::string::npos) << name << ": reads as switched off";
  }
}

TEST_F(LobbyTest, PublicTableBeforeAnySeatChoiceKeepsAModeChosenInThePrivatePanel) {
  startInLobby();
  // Tapping Pro stores the mode but no seat count. The missing seats get their default of four,
  // and the mode must not be reset along with them.
  run("tap private\nwait 0.6\ntap Pro\ntap close\nwait 0.6\ntap publicTables\nwait 1\ntap table0");
  EXPECT_EQ(gs()._tableInfo.numOfPlayer, 4);
  EXPECT_EQ(gs()._tableInfo.Mode, Varient::Pro);
}

TEST_F(LobbyTest, PublicTableKeepsAnEarlierChoiceAndChecksChips) {
  startInLobby();
  gs().numOfPlayer = 6;
  gs().Mode = Varient::Pro;
  // 400 chips are too few for table1 but enough for table0, so one balance covers both the refusal
  // and the start.
  setChips(400);
  run("tap publicTables\nwait 1\ntap table1\nwait 0.6");
  EXPECT_EQ(alerts().size(), 1u);
  run("tap ok\nwait 0.4\ntap table0");
  EXPECT_EQ(gs()._tableInfo.numOfPlayer, 6);
  EXPECT_EQ(gs()._tableInfo.Mode, Varient::Pro);
}

// The mode marked on the public tables is the mode played, and every table
// says how many seats it will seat (here six, left from a private table).
TEST_F(LobbyTest, PublicTablePlaysTheModeChosenThereAndShowsItsSeats) {
  startInLobby();
  // Closing both panels leaves the six seats in the game state, which is where the public tables
  // read them from. Each wait lets a fade finish, since a press during one is ignored.
  run("tap private\nwait 0.6\ntap seats6\nwait 0.6\ntap closeBet\nwait 0.6\ntap close\nwait 0.6");
  ASSERT_EQ(gs().numOfPlayer, 6);
  ASSERT_EQ(gs().Mode, Varient::Classic);
  run("tap publicTables\nwait 1");
  for (int i = 0; i < 8; ++i) {
    auto* seats = PlayOnTableScript::Inst->find("table" + std::to_string(i))->findAs<platform::Text>("seats");
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->text(), "6 Players");
  }
  EXPECT_TRUE(PlayOnTableScript::Inst->modeBUttonsLine[0]->active());
  run("tap tableMode1\ntap deck2\ntap table0");
  EXPECT_TRUE(PlayOnTableScript::Inst->modeBUttonsLine[1]->active());
  EXPECT_EQ(gs()._tableInfo.Mode, Varient::Challenging);
  EXPECT_EQ(gs()._tableInfo.deckCount, 2);
  EXPECT_EQ(gs()._tableInfo.numOfPlayer, 6);
  run("until-screen Playing 1.1\nexpect-text Challenging");
}

// A second press while the table starts (an impatient double tap) must not seat the table again.
TEST_F(LobbyTest, ATableStartsOnceWhateverIsPressedWhileItStarts) {
  // Names separated by colons are tapped in order and the last one is the button pressed twice.
  // For private:seats4:play the loop below taps private, then seats4, and leaves play in path.
  const char* presses[] = {"playNow", "publicTables:table0", "private:seats4:play"};
  for (const char* press : presses) {
    SCOPED_TRACE(press);
    // A new game for every path, so the single start counted below belongs to this path alone.
    startInLobby();
    std::string path = press;
    for (size_t at = 0; (at = path.find(':')) != std::string::npos; path = path.substr(at + 1))
      run("tap " + path.substr(0, at) + "\nwait 1.2");
    auto* target = findAs<platform::Element>(path);
    ASSERT_NE(target, nullptr);
    // The spot is kept from before the first tap, so the second lands in the same place whatever
    // the first did to the button.
    const auto where = target->worldPosition();
    plat().input().injectTap(where);
    advance(0.05);
    plat().input().injectTap(where);
    advance(0.05);
    int starts = 0;
    for (const auto& l : plat().log().recent()) starts += l.find("analytics event Classic_4") != std::string::npos;
    EXPECT_EQ(starts, 1);
  }
}

TEST_F(LobbyTest, PublicTablesCloseWithTheBackKey) {
  startInLobby();
  run("tap publicTables\nwait 1");
  EXPECT_EQ(state()["popups"].size(), 1u);
  run("back\nwait 0.5");
  EXPECT_EQ(state()["popups"].size(), 0u);
  EXPECT_EQ(PlayOnTableScript::Inst, nullptr);
}

TEST_F(LobbyTest, ButtonsSendTheirAnalyticsEvent) {
  startInLobby();
  // The event goes out under the name it is given, even when no button has that name.
  Dashboard::Inst->OnDashboardButtonClick("nothingKnown");
  EXPECT_TRUE(logged("analytics event nothingKnown"));
  run("tap rateUs");
  EXPECT_TRUE(logged("analytics event rateUs"));
  EXPECT_EQ(state()["openedUrls"][0], gs().getShareRateUrl());
}

// ---- seating

class SeatingTest : public GameHarness {
 protected:
  // A roster resource of our own.
  GameApp& startWithRoster(const std::string& json) {
    const auto file = data.path() / "roster.json";
    std::ofstream(file) << json;
    Start how;
    how.config.rosterFile = file;
    return startInLobby(how);
  }
  // Skips the lobby's buttons and their check of the player's chips, so a boot of any size can be
  // tried whatever the balance.
  void seat(int seats, Varient mode, int64_t boot) {
    gs().numOfPlayer = seats;
    gs().Mode = mode;
    gs().deck = 1;
    gs()._tableInfo.boot_amount = boot;
    LoadGameWithTableInfo(gs());
  }
};

TEST_F(SeatingTest, QualifyingIsStrictlyMoreThanFiveTimesTheBootAndNeverIdZero) {
  EXPECT_FALSE(RobotQualifies(500, 7, 100));
  EXPECT_TRUE(RobotQualifies(501, 7, 100));
  EXPECT_FALSE(RobotQualifies(1000000, 0, 100));
  // Five times this boot does not fit in 64 bits. A plain product would wrap round to about 2^62,
  // which is less than INT64_MAX, and the robot would wrongly qualify.
  EXPECT_FALSE(RobotQualifies(INT64_MAX, 3, INT64_MAX / 2));
}

TEST_F(SeatingTest, ExactlyFiveTimesIsSkippedAndRobotsWithoutAvatarHaveNoPicture) {
  // Ghost falls out for id 0 and Poor for having exactly 5 x 100 chips. That leaves three robots
  // for three seats, so the result does not depend on the draw. B's chips are given as a string
  // and must still count as 900.
  startWithRoster(R"([{"id":0,"un":"Ghost","chip":9000},{"id":1,"un":"Poor","chip":500},
    {"id":501,"un":"A","chip":501},{"id":502,"un":"B","chip":"900"},{"id":503,"un":"C","chip":700}])");
  seat(4, Varient::Classic, 100);
  ASSERT_EQ(gs()._playersUIInfo.size(), 4u);
  // Seat 0 is the player, as the very same profile object and not a copy, so the robots start at
  // index 1.
  EXPECT_EQ(gs()._playersUIInfo[0].info, gs()._profileInfo.myInfo);
  std::set<int32_t> ids;
  for (size_t i = 1; i < 4; ++i) {
    ids.insert(gs()._playersUIInfo[i].info->id);
    EXPECT_EQ(gs()._playersUIInfo[i].pp, nullptr);  // ids 501.. have no avatar
  }
  EXPECT_EQ(ids, (std::set<int32_t>{501, 502, 503}));
  EXPECT_EQ(gs()._profileInfo.RoboPlayerDetails.size(), 5u);  // no copy was needed
  EXPECT_TRUE(logged("analytics event Classic_4"));
}

TEST_F(SeatingTest, AllTooPoorAppendsOneFreshCopyAndSeatsFromIt) {
  startWithRoster(R"([{"id":1,"un":"A","chip":10000},{"id":2,"un":"B","chip":10000},
    {"id":3,"un":"C","chip":10000},{"id":4,"un":"D","chip":10000}])");
  // Only the loaded robots become poor; the roster file still says 10,000, which is what the
  // appended copy starts with. The boot of 1000 needs more than 5000, so a seated robot with
  // 10,000 must come from that copy.
  for (auto& r : gs()._profileInfo.RoboPlayerDetails) r->chip = 100;  // lost everything
  seat(3, Varient::Pro, 1000);
  EXPECT_EQ(gs()._profileInfo.RoboPlayerDetails.size(), 8u);
  ASSERT_EQ(gs()._playersUIInfo.size(), 3u);
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(gs()._playersUIInfo[i].info->chip, 10000);
}

TEST_F(SeatingTest, ARosterThatCanNeverAffordTheBootEndsAfterABoundedRepeat) {
  startWithRoster(R"([{"id":1,"un":"A","chip":900},{"id":2,"un":"B","chip":800},{"id":1,"un":"A2","chip":700}])");
  seat(3, Varient::Classic, 1000000);
  // Another copy can't help when the richest robot has 900 chips and needs over 5,000,000. The
  // three loaded entries therefore grow by three per copy until the limit stops them.
  EXPECT_EQ(gs()._profileInfo.RoboPlayerDetails.size(), 3u * (1 + kMaxRosterCopies));
  // Two distinct robots are enough for three seats: they sit, richest first, and it is logged.
  ASSERT_EQ(gs()._playersUIInfo.size(), 3u);
  EXPECT_TRUE(logged("seating:"));
  // Id 1 sits once, with its 900 chips, ahead of id 2 with 800. Its second entry with 700 takes no
  // seat.
  EXPECT_EQ(gs()._playersUIInfo[1].info->id, 1);
  EXPECT_EQ(gs()._playersUIInfo[2].info->id, 2);
}

// Copies of one id used to count as many robots: the draw then ran out of
// seats and the match started short of players.
TEST_F(SeatingTest, DuplicateIdsCountOnceAndTheTableStillSeats) {
  startWithRoster(R"([{"id":1,"un":"A","chip":90000},{"id":2,"un":"B","chip":90000},{"id":3,"un":"C","chip":90000},
    {"id":4,"un":"D","chip":90000},{"id":5,"un":"E","chip":90000}])");
  auto& roster = gs()._profileInfo.RoboPlayerDetails;
  // Five rich entries now count as one robot where five are needed. The ids 1 to 5 come back only
  // with a fresh copy of the roster file.
  for (auto& robot : roster) robot->id = 7;  // a stored roster of one id
  seat(6, Varient::Classic, 1000);
  ASSERT_EQ(gs()._playersUIInfo.size(), 6u);
  std::set<int32_t> ids;
  for (size_t i = 1; i < 6; ++i) ids.insert(gs()._playersUIInfo[i].info->id);
  EXPECT_EQ(ids.size(), 5u);
  advance(1.5);
  EXPECT_EQ(screen(), "Playing");
}

TEST_F(SeatingTest, TooFewDistinctIdsRefuseTheTableCleanly) {
  // Six seats need five different robots and this roster has two ids. Copies bring no new ids, so
  // no number of them could fill the table.
  startWithRoster(R"([{"id":1,"un":"A","chip":9000000},{"id":1,"un":"A2","chip":9000000},{"id":2,"un":"B","chip":9000000}])");
  seat(6, Varient::Classic, 1000);
  EXPECT_TRUE(gs()._playersUIInfo.empty());
  EXPECT_TRUE(logged("the table is not started"));
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().text, kNoTableToast);
  advance(1.5);
  EXPECT_EQ(screen(), "Dashboard");
}

TEST_F(SeatingTest, TheShippedRosterNeverNeedsACopyForAnyBootOrTable) {
  startInLobby();
  const size_t rosterSize = gs()._profileInfo.RoboPlayerDetails.size();
  std::vector<int64_t> boots(GS::betOptions.begin(), GS::betOptions.end());
  boots.insert(boots.end(), PlayOnTableScript::bootList.begin(), PlayOnTableScript::bootList.end());
  for (int64_t boot : boots) {
    for (int seats = 3; seats <= 6; ++seats) {
      seat(seats, Varient::Classic, boot);
      // The roster grows only when a copy is appended, so an unchanged size shows that the robots
      // as loaded were enough for this boot and seat count.
      ASSERT_EQ(gs()._profileInfo.RoboPlayerDetails.size(), rosterSize) << "boot " << boot << ", " << seats;
      ASSERT_EQ(gs()._playersUIInfo.size(), static_cast<size_t>(seats));
      std::set<int32_t> ids;
      for (size_t i = 1; i < gs()._playersUIInfo.size(); ++i) {
        const auto& robot = *gs()._playersUIInfo[i].info;
        EXPECT_TRUE(RobotQualifies(robot.chip, robot.id, boot));
        EXPECT_NE(gs()._playersUIInfo[i].pp, nullptr) << "avatar of " << robot.id;
        ids.insert(robot.id);
      }
      EXPECT_EQ(ids.size(), static_cast<size_t>(seats - 1));
    }
  }
  EXPECT_FALSE(logged("seating:"));
}

TEST_F(SeatingTest, ASeedGivesTheSameSeats) {
  // Each call starts the game anew before seating, so both runs draw from the same point of the
  // seeded sequence. The order of the seats is compared too, not just who sits.
  auto seatIds = [this] {
    startInLobby();
    seat(6, Varient::Pro, 1000);
    std::vector<int32_t> ids;
    for (auto& s : gs()._playersUIInfo) ids.push_back(s.info->id);
    return ids;
  };
  const auto first = seatIds();
  data.path();  // same seed, fresh run on the same folder
  EXPECT_EQ(seatIds(), first);
}

}  // namespace
