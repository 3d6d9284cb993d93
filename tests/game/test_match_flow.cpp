// The match screen from boot collection to the winner popup, driven headless.
#include <algorithm>
#include <set>

#include "cards/trick_rules.h"
#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "match/back_to_lobby.h"
#include "match/player_rend.h"
#include "match_harness.h"
#include "platform/prefs.h"
#include "progression/level_manager.h"
#include "screens/alert_ui.h"
#include "screens/share_sheet.h"

namespace {

// Plays real matches with no window and checks money, labels, popups and scene changes at each
// stage, from the boot to the settlement. A test brings up a table, moves the game clock on with
// until, advance or script lines, then reads the live singletons such as PlayingScript::Inst and
// AlertUI::Inst. Those pointers change with the scene and the popups, so tests check them before
// use where a null is possible. Values that a match alters, such as chips and play counts, have to
// be read before the step that alters them. The parameterised tests repeat one whole match over
// table sizes and modes, and the scripted ones go through the text commands.
class MatchFlow : public MatchHarness {};

TEST_F(MatchFlow, BootCollectionCountsThePotUpAndChargesEverySeat) {
  startInLobby();
  // All three baselines are read before the table loads, because collecting the boot changes the
  // chips, the level progress and the play count.
  const int64_t chipsBefore = gs()._profileInfo.myInfo->chip;
  const int64_t levelBefore = gs().CurrentLevelChips;
  const int32_t playsBefore = gs()._profileInfo.userStatistic.totalGamePlay;
  gs().numOfPlayer = 4;
  gs().Mode = Varient::Classic;
  gs()._tableInfo.boot_amount = 2000;
  LoadGameWithTableInfo(gs());
  run("until-screen Playing 10");
  PlayingScript& screen = match();
  EXPECT_EQ(screen.bannerText(), "Game starting ..");
  // The list opens with whatever the label shows now, so the run must reach this point before the
  // second seat has paid. After that a text is added only when it differs from the last one, so a
  // value that stays for many frames is recorded once.
  std::vector<std::string> pots{screen.potText()};
  ASSERT_TRUE(until([&] {
    if (pots.back() != screen.potText()) pots.push_back(screen.potText());
    return screen.phase() == PlayingScript::Phase::Playing;
  }, 10));
  // Four seats pay 2000 each, one after another, so the label passes through four sums and ends at
  // 4 x 2000 = 8,000.
  EXPECT_EQ(pots, (std::vector<std::string>{"2,000", "4,000", "6,000", "8,000"}));
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, chipsBefore - 2000);
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, playsBefore + 1);
  // A fresh player is far from the first level's target: the boot counts in full.
  EXPECT_EQ(gs().CurrentLevelChips, levelBefore + 2000);
  EXPECT_FALSE(LevelManager::Inst->isLevelUp);
  // The robots that played went to the back of the roster, in seat order.
  const auto& roster = gs()._profileInfo.RoboPlayerDetails;
  // Seat 0 is the human and has no place among the robots. Seats 1 to 3 map to the last three
  // roster entries: seat 1 gives size - 3 and seat 3 gives size - 1.
  for (int32_t seat = 1; seat < 4; ++seat)
    EXPECT_EQ(roster[roster.size() - 4 + static_cast<size_t>(seat)], gs()._playersUIInfo[static_cast<size_t>(seat)].info);
}

// The "Game starting .." and "Collect Boot Value" banner used to cover the top
// seat's chip count.
TEST_F(MatchFlow, TheStartBannerKeepsClearOfEverySeatAtEveryTableSize) {
  // A rectangle kept as its centre and half its width and height, which is why every size below is
  // halved before it goes in.
  struct Box {
    platform::Vec2 centre, half;
    bool overlaps(const Box& o) const {
      // Boxes overlap when, on both axes, their centres are closer than the two half sizes added
      // together. The comparison is strict: half widths of 50 and 30 with centres 80 apart merely
      // touch, and that counts as clear.
      return std::abs(centre.x - o.centre.x) < half.x + o.half.x && std::abs(centre.y - o.centre.y) < half.y + o.half.y;
    }
  };
  for (int32_t seats = 3; seats <= 6; ++seats) {
    SCOPED_TRACE(seats);
    startMatch(seats, Varient::Classic, 100);
    // Asserted first, because measuring a banner that isn't showing would prove nothing about what
    // the player sees.
    ASSERT_TRUE(match().bannerShown());
    const platform::Element& banner = *match().GameTimerLabel;
    const Box bannerBox{banner.worldPosition(), banner.size() * 0.5f};
    // Without this count a missing seat would just be skipped by the loop below and the test would
    // still pass.
    ASSERT_EQ(match().PlayerRendList.size(), static_cast<size_t>(seats));
    for (PlayerRend* seat : match().PlayerRendList) {
      const platform::Vec2 frame{PlayerRend::kFrameSize / 2, PlayerRend::kFrameSize / 2};
      EXPECT_FALSE(bannerBox.overlaps({seat->worldPosition(), frame}));
      // The plate that carries the chip count is a separate box from the seat's frame, so it is
      // measured on its own. It is looked up by name and checked for null before use.
      const platform::Element* plate = seat->find("plate");
      ASSERT_NE(plate, nullptr);
      EXPECT_FALSE(bannerBox.overlaps({plate->worldPosition(), plate->size() * 0.5f})) << "covers a chip count";
    }
  }
}

TEST_F(MatchFlow, DealSendsSevenCardsPerSeatStartingAtTheAceOfSpadesHolder) {
  startMatch(3, Varient::Pro, 100);
  ASSERT_TRUE(until([&] { return engine().dealing(); }, 10));
  // The starting seat differs with the deal, so the checks below are written relative to it
  // instead of to a fixed seat.
  const int32_t holder = engine().state.First_Turn;
  // The first card flew to the holder, so the next one goes to the seat after it.
  EXPECT_EQ(engine()._first, (holder + 1) % 3);
  EXPECT_EQ(engine().totalcard_dist, 1);
  // At this moment one card has been dealt, and userTempCard gathers the human's cards only: it
  // holds one if seat 0 was the first to receive, otherwise none.
  EXPECT_EQ(engine().userTempCard.size(), holder == 0 ? 1u : 0u);
  ASSERT_TRUE(until([&] { return !engine().dealing(); }, 10));
  // Three seats times seven cards. This counts the cards sent out by the deal and is not the size
  // of the hands, which are larger, as the next checks show.
  EXPECT_EQ(engine().totalcard_dist, 21);
  EXPECT_EQ(engine().state.hand(0).size(), 22u);
  EXPECT_EQ(engine().state.hand(1).size(), 15u);
  EXPECT_EQ(engine().UserCards.size(), 22u);
  // Each seat's label must agree with the rules' own hand, which catches a counter that drifted
  // while the cards were flying.
  for (int32_t seat = 0; seat < 3; ++seat)
    EXPECT_EQ(match().PlayerRendList[static_cast<size_t>(seat)]->countText(),
              std::to_string(engine().state.hand(seat).size()));
}

TEST_F(MatchFlow, TheHumanHoldingTheAceOfSpadesThrowsItWithoutATouch) {
  // Find a seed whose deal gives the human "K-14" (the draw is deterministic).
  for (uint64_t seed = 1; seed < 40; ++seed) {
    startMatch(4, Varient::Challenging, 100, seed);
    ASSERT_TRUE(until([&] { return !engine().state.trickCards.empty(); }, 20));
    // The first card of the trick was thrown by another seat, so this seed is of no use and the
    // next one is tried.
    if (engine().state.trickCards.front()->_deckindex != 0) continue;
    EXPECT_EQ(engine().state.trickCards.front()->card_name, "K-14");
    // No tap was delivered since this match started, so the throw came from the game itself and
    // not from the test.
    EXPECT_EQ(plat().input().tapsDelivered(), 0);
    EXPECT_EQ(engine().handCell("K-14"), nullptr);
    EXPECT_EQ(engine().UserCards.size(), 15u);
    // One suitable deal is enough. The failure below is reached only when none of the seeds 1 to
    // 39 gives one.
    return;
  }
  FAIL() << "no seed dealt K-14 to the human";
}

// One table to play, as the parameter of WholeMatch. It is an aggregate, so the test can unpack it
// with a structured binding.
struct TableKind {
  int32_t seats;
  Varient mode;
};

class WholeMatch : public MatchHarness, public ::testing::WithParamInterface<TableKind> {};

TEST_P(WholeMatch, PlaysToTheWinnerPopupWithASoundFinishingOrder) {
  const auto [seats, mode] = GetParam();
  // The seed depends on the seats alone: 14 for three seats up to 17 for six. The modes therefore
  // share a seed at each table size.
  startMatch(seats, mode, 100, 11 + static_cast<uint64_t>(seats));
  // startMatch returns before the boot is charged, so it is taken off by hand here. Reading the
  // chips after the charge and still subtracting would count the boot twice.
  const int64_t chipsAfterBoot = gs()._profileInfo.myInfo->chip - 100;
  ASSERT_TRUE(playToEnd()) << "the match did not end";
  const auto& order = match().WinnerData();
  // This must stop the test, not just report, because the set below reads the first two entries.
  ASSERT_GE(order.size(), 2u);
  EXPECT_LE(order.size(), 3u);
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.begin() + 2).size(), 2u) << "a seat entered the order twice";
  EXPECT_TRUE(rules::IsMatchOver(engine().state));
  // The cards still held are exactly those the card history has not seen discarded.
  size_t cards = 0;
  for (int32_t s = 0; s < seats; ++s) cards += engine().state.hand(s).size();
  size_t notDiscarded = 0;
  for (const std::string& suitLine : match().cardHistory().lines()) {
    const std::string ranks = suitLine.substr(suitLine.find(':') + 1);
    // Ranks are joined by hyphens, so a line with two hyphens lists three cards. The blank test is
    // needed because a suit with nothing left has no hyphen either and would otherwise count as
    // one card.
    if (ranks.find_first_not_of(' ') != std::string::npos)
      notDiscarded += 1 + static_cast<size_t>(std::count(ranks.begin(), ranks.end(), '-'));
  }
  EXPECT_EQ(cards, notDiscarded);
  EXPECT_GT(cards, 0u) << "a match ends with cards still held";
  EXPECT_EQ(match().winnerPopup().rowsShown(), static_cast<int32_t>(order.size()));
  // The payout shown to the human must be exactly what reached the profile. If the human holds no
  // paid row, the chips stay at the amount left after the boot.
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, chipsAfterBoot + match().winnerPopup().humanPayout());
  EXPECT_EQ(match().roundHistory().pageCount(), engine().tricksResolved());
}

// GoogleTest finds this through the parameter's type, so it has to stay in the same namespace as
// TableKind. Failures then name the mode and the seats instead of printing raw bytes.
void PrintTo(const TableKind& table, std::ostream* out) {
  *out << VarientName(table.mode) << " with " << table.seats << " seats";
}

INSTANTIATE_TEST_SUITE_P(EveryTable, WholeMatch,
                         ::testing::Values(TableKind{3, Varient::Classic}, TableKind{4, Varient::Classic},
                                           TableKind{5, Varient::Classic}, TableKind{6, Varient::Classic},
                                           TableKind{3, Varient::Challenging}, TableKind{4, Varient::Challenging},
                                           TableKind{5, Varient::Challenging}, TableKind{6, Varient::Challenging},
                                           TableKind{3, Varient::Pro}, TableKind{4, Varient::Pro},
                                           TableKind{5, Varient::Pro}, TableKind{6, Varient::Pro}),
                         [](const ::testing::TestParamInfo<TableKind>& info) {
                           // Test names must be unique and may not contain spaces, so the mode and
                           // the seat count are run together, ending for example in "3Seats".
                           return std::string(VarientName(info.param.mode)) + std::to_string(info.param.seats) +
                                  "Seats";
                         });

class ScriptedMatch : public MatchHarness {};

TEST_F(ScriptedMatch, TheSameSeedPlaysTheSameMatch) {
  const std::string script =
      "until-screen Dashboard 10\ntap playNow\nuntil-screen Playing 10\nplay-to-end\n";
  std::vector<std::string> finals;
  for (int run = 0; run < 2; ++run) {
    // Each run from a first start, as the same player data would give.
    stop();
    // Wiped after the game has stopped, so the second run can't pick up chips, statistics or
    // settings saved by the first.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(entry);
    startInLobby({42});
    // The loop counter is also called run and hides the harness method, hence the explicit this.
    this->run(script);
    platform::Json m = state()["match"];
    ASSERT_TRUE(m.is_object());
    EXPECT_EQ(m["phase"], "finished");
    // The whole match state is kept as text, so a difference in any field of it makes the two runs
    // unequal, not just a different winner.
    finals.push_back(m.dump());
  }
  EXPECT_EQ(finals[0], finals[1]);
}

TEST_F(ScriptedMatch, CardCommandsFollowTheGate) {
  startMatch(4, Varient::Classic, 100);
  // line gives back an empty string when a command worked and a message when it was refused. A
  // card that isn't in the hand must be refused.
  EXPECT_NE(line("tap-card Z-99"), "");
  EXPECT_EQ(line("until-turn 60"), "");
  // The name is copied out because the cell itself leaves the hand once the card is thrown, and it
  // is still needed for the lookup after that.
  const std::string first = match_driver::FirstPlayable()->card().card_name;
  EXPECT_EQ(line("tap-card " + first), "");
  // A single tap raises the card and leaves it in the hand; it takes the swipe that follows to
  // throw it.
  EXPECT_TRUE(engine().handCell(first)->isUp);
  EXPECT_EQ(line("swipe-card " + first), "");
  EXPECT_EQ(engine().handCell(first), nullptr) << "the swipe threw it";
  EXPECT_NE(line("play-any"), "") << "not the player's turn any more";
}

TEST_F(MatchFlow, PlayAgainReloadsTheTableAndLobbyLeaves) {
  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  // A copy, not a reference, since the reload works on the live seat list and the comparison needs
  // the old one.
  const auto seatsBefore = gs()._playersUIInfo;
  match().winnerPopup().SelectGameOption(0);
  // Long enough for the popup to act on the choice and for the scene to load again.
  advance(1.2);
  ASSERT_EQ(screen(), "Playing");
  ASSERT_NE(PlayingScript::Inst, nullptr);
  EXPECT_EQ(match().phase(), PlayingScript::Phase::Starting);
  // Playing again keeps the same opponents in the same seats.
  for (size_t i = 0; i < seatsBefore.size(); ++i) EXPECT_EQ(gs()._playersUIInfo[i].info, seatsBefore[i].info);
  ASSERT_TRUE(playToEnd());
  match().winnerPopup().SelectGameOption(1);
  advance(1.2);
  EXPECT_EQ(screen(), "Dashboard");
  EXPECT_EQ(PlayingScript::Inst, nullptr);
}

TEST_F(MatchFlow, PlayAgainWithoutTheBootShowsTheAlertAndStays) {
  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  // One chip short of the boot of 100, the closest amount that must still be refused.
  gs()._profileInfo.myInfo->chip = 99;
  match().winnerPopup().SelectGameOption(0);
  advance(1.2);
  EXPECT_EQ(screen(), "Playing");
  ASSERT_NE(AlertUI::Inst, nullptr);
  EXPECT_EQ(AlertUI::Inst->msg->text(), "You don't have enough chips, Please try again later.");
}

TEST_F(MatchFlow, TheWinnerPopupRunsFiveTimesFasterForOneRealSecond) {
  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  auto& scheduler = plat().scheduler();
  EXPECT_FLOAT_EQ(scheduler.timeScale(), 1);
  // The samples fall 0.55, 1.45 and 1.55 real seconds after the match ended. The fast stretch must
  // have begun by the first, still hold at the second and be over by the third, which fixes its
  // length at about one second.
  advance(0.55);
  EXPECT_FLOAT_EQ(scheduler.timeScale(), 5);
  advance(0.9);
  EXPECT_FLOAT_EQ(scheduler.timeScale(), 5);
  advance(0.1);
  EXPECT_FLOAT_EQ(scheduler.timeScale(), 1);
}

TEST_F(MatchFlow, LeavingDuringTheSpeedUpPutsTheTimeScaleBack) {
  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  advance(0.6);
  // A precondition: if the speed-up weren't running at this point, the normal scale found after
  // leaving would show nothing.
  ASSERT_FLOAT_EQ(plat().scheduler().timeScale(), 5);
  gs().LoadNextScene("Dashboard");
  frame();
  EXPECT_EQ(screen(), "Dashboard");
  EXPECT_FLOAT_EQ(plat().scheduler().timeScale(), 1);
}

TEST_F(MatchFlow, ExitAlertAsksBeforeLeavingAndCancelStays) {
  startMatch(4, Varient::Classic, 100);
  match().OnHeaderButtonClick("exit");
  frame();
  ASSERT_NE(AlertUI::Inst, nullptr);
  EXPECT_EQ(AlertUI::Inst->title->text(), "Exit Table");
  EXPECT_EQ(AlertUI::Inst->msg->text(), "Do you want to leave this table !!\nYour boot of 100 chips is lost.");
  // Sorted so that the check is about which buttons are shown and not about their order.
  auto shown = AlertUI::Inst->visibleButtons();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"cancel", "yes"}));
  run("tap cancel\nwait 1");
  EXPECT_EQ(screen(), "Playing");
  // The back command must raise the same question as the header button. This time the answer is
  // yes, and the table is left.
  run("back\nwait 0.5\ntap yes\nwait 0.2");
  EXPECT_EQ(screen(), "Dashboard");
}

// Enter takes a dialog's default button: while the boot is at stake that is
// Cancel, so a stray Enter keeps the player at the table; once the match is
// settled nothing is lost and Enter leaves.
TEST_F(MatchFlow, EnterOnTheExitAlertNeverThrowsTheBootAway) {
  startMatch(4, Varient::Classic, 100);
  match().OpenExitAlert();
  // Gives the alert time to open before the key arrives, so that Enter is tested on a dialog that
  // is ready for it.
  advance(0.6);
  plat().input().injectKey(platform::Key::Enter);
  advance(1);
  EXPECT_EQ(screen(), "Playing");
  // The alert may be gone or still on its way out; both mean that Enter was taken as Cancel.
  EXPECT_TRUE(AlertUI::Inst == nullptr || AlertUI::Inst->closing());

  ASSERT_TRUE(playToEnd());
  advance(1.2);
  ASSERT_EQ(match().phase(), PlayingScript::Phase::Finished);
  match().OpenExitAlert();
  advance(0.6);
  plat().input().injectKey(platform::Key::Enter);
  advance(0.5);
  EXPECT_EQ(screen(), "Dashboard");
}

TEST_F(MatchFlow, LeavingMidTrickStopsEverythingOfTheMatch) {
  startMatch(6, Varient::Classic, 100);
  // Wait for a card in flight: the trick holds a card that has not landed yet.
  ASSERT_TRUE(until([&] { return engine().deckCardCells.size() >= 2; }, 30));
  // Shows that the match did have work scheduled when it was left, so the quiet stretch afterwards
  // means something.
  const size_t tasksInMatch = plat().scheduler().taskCount();
  EXPECT_GT(tasksInMatch, 0u);
  match().OpenExitAlert();
  run("wait 0.6\ntap yes");
  EXPECT_EQ(screen(), "Dashboard");
  EXPECT_EQ(PlayingScript::Inst, nullptr);
  EXPECT_EQ(CardDistribution::Inst, nullptr);
  advance(10);  // nothing of the match may run now (ASan watches)
  EXPECT_EQ(screen(), "Dashboard");
}

TEST_F(MatchFlow, TheSettlementIsSavedAtOnce) {
  startMatch(4, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  const int64_t settled = gs()._profileInfo.myInfo->chip;
  const int32_t plays = gs()._profileInfo.userStatistic.totalGamePlay;
  // A forced kill now: nothing saves on the way out, the disk must already hold it.
  platform::Prefs stored(plat().log());
  // Read from the file by a separate Prefs object. Asking the running game would return its values
  // in memory and say nothing about the disk.
  stored.load(data.path() / platform::Prefs::kFileName);
  const auto profile = profileFromText(stored.getString("playerInfo"));
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->myInfo->chip, settled);
  EXPECT_EQ(profile->userStatistic.totalGamePlay, plays);
}

// Closing the window mid-match asks what leaving asks (Yes quits, Cancel
// plays on, a second close while asking quits); once settled it just quits.
TEST_F(MatchFlow, ClosingTheWindowMidMatchAsksFirst) {
  startMatch(4, Varient::Classic, 100);
  plat().requestClose();
  frame();
  EXPECT_FALSE(plat().quitRequested());
  ASSERT_NE(AlertUI::Inst, nullptr);
  EXPECT_EQ(AlertUI::Inst->title->text(), "Exit Table");
  EXPECT_EQ(AlertUI::Inst->msg->text(), "Do you want to leave this table !!\nYour boot of 100 chips is lost.");
  run("tap cancel\nwait 1");
  EXPECT_FALSE(plat().quitRequested());
  EXPECT_EQ(screen(), "Playing");
  // Asked again after a Cancel: the earlier request must be forgotten, so this close raises a new
  // question instead of quitting at once.
  plat().requestClose();
  frame();
  run("tap yes");
  EXPECT_TRUE(plat().quitRequested()) << "Yes on the close's question quits";

  startMatch(4, Varient::Classic, 100);
  // Both requests come with no frame between them, so the second must be recognised as a repeat
  // even before the question has been drawn.
  plat().requestClose();
  plat().requestClose();
  EXPECT_TRUE(plat().quitRequested()) << "closed again while asked";

  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  plat().requestClose();
  EXPECT_TRUE(plat().quitRequested()) << "nothing to lose once settled";
}

TEST_F(MatchFlow, SideMenuSwitchesSoundAndVibrationAndLobbyAsksFirst) {
  startMatch(4, Varient::Classic, 100);
  const bool sound = gs().soundOn();
  run("tap sideMenu\nwait 0.5\ntap sound\ntap vibrate");
  EXPECT_EQ(gs().soundOn(), !sound);
  // This taps the menu's own back button, while the bare back command further down is the system's
  // back. Both must close the menu.
  run("tap back\nwait 0.5");
  EXPECT_FALSE(match().sideMenu().isOpen());
  run("tap sideMenu\nwait 0.5\nback\nwait 0.5");
  EXPECT_FALSE(match().sideMenu().isOpen());
  run("tap sideMenu\nwait 0.5\ntap lobby\nwait 0.6");
  ASSERT_NE(AlertUI::Inst, nullptr);
  EXPECT_EQ(AlertUI::Inst->title->text(), "Exit Table");
}

// A click on a row's words does what its round button does; one on the panel
// between the rows leaves the menu open.
TEST_F(MatchFlow, SideMenuRowsAnswerOnTheirWords) {
  startMatch(4, Varient::Classic, 100);
  // Finds a text by its exact words anywhere in the menu and taps where it stands, so the button
  // isn't hit by name. If several match, the last one visited is used. A failed ASSERT in here
  // ends the lambda only, and the test goes on.
  const auto clickText = [this](const std::string& words) {
    platform::Element* found = nullptr;
    match().sideMenu().visit([&](platform::Element& e) {
      auto* text = dynamic_cast<platform::Text*>(&e);
      if (text && text->text() == words) found = text;
    });
    ASSERT_TRUE(found) << words;
    plat().input().injectTap(found->worldPosition());
  };
  const bool sound = gs().soundOn();
  run("tap sideMenu\nwait 0.5");
  clickText("Sound");
  EXPECT_EQ(gs().soundOn(), !sound);
  clickText("Menu");
  // Time for a close to finish if the tap had wrongly started one.
  advance(0.5);
  EXPECT_TRUE(match().sideMenu().isOpen()) << "the panel between the rows";
  clickText("Vibrate");
  EXPECT_TRUE(match().sideMenu().isOpen());
  clickText("Leave this table");
  advance(0.6);
  ASSERT_NE(AlertUI::Inst, nullptr);
  EXPECT_EQ(AlertUI::Inst->title->text(), "Exit Table");
}

TEST_F(MatchFlow, ShareCapturesTheScreenIntoTheShareSheetAndRateOpensTheStorePage) {
  startMatch(4, Varient::Classic, 100);
  match().OnHeaderButtonClick("rateUs");
  EXPECT_EQ(ui::Skin::of(scene()).openedUrls().back(), gs().getShareRateUrl());
  run("tap share\nwait 0.6");
  // Sharing writes the picture into the game's data folder, and the sheet must point to this same
  // file.
  const auto shot = gs().dataFolder() / "screenshot.png";
  EXPECT_TRUE(std::filesystem::exists(shot));
  // The sheet over the match carries the screenshot, the subject and the text with the link.
  ASSERT_NE(ShareSheet::Inst, nullptr);
  EXPECT_EQ(ShareSheet::Inst->text(), gs().shareText() + gs().getShareRateUrl());
  EXPECT_EQ(ShareSheet::Inst->file(), shot);
  run("expect-text Thola1.0\ntap openFolder");
  // Opening the folder must use the directory that holds the picture, not the picture itself.
  EXPECT_EQ(state()["openedUrls"].back(), "file://" + shot.parent_path().string());
  run("tap close\nwait 0.6");
  EXPECT_EQ(ShareSheet::Inst, nullptr);
}

}  // namespace

TEST_F(MatchFlow, TheWinnerPopupTakesEnterOnlyOnceItHasOpened) {
  startMatch(3, Varient::Classic, 100);
  ASSERT_TRUE(playToEnd());
  // The popup is up but still opening: the key that threw the last card
  // (or one pressed in a hurry) must not start another match.
  ASSERT_TRUE(match().winnerPopup().active());
  // Both keys are sent while the popup is opening, since either could be the one still being
  // pressed from the last throw.
  plat().input().injectKey(platform::Key::Enter);
  plat().input().injectKey(platform::Key::Space);
  advance(1.2);
  EXPECT_EQ(match().phase(), PlayingScript::Phase::Finished);
  // The same key again, now that the popup has opened. This proves the first Enter was turned down
  // for its timing and not because Enter does nothing here.
  plat().input().injectKey(platform::Key::Enter);
  advance(1.2);
  ASSERT_NE(PlayingScript::Inst, nullptr);
  EXPECT_NE(match().phase(), PlayingScript::Phase::Finished) << "a new match began";
}
