// Splash timing, alerts and toasts, on the real game headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_harness.h"
#include "platform/prefs.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"

namespace {

using SplashTest = GameHarness;

// On a first run the loading step falls at 2.0 s and the lobby follows at 3.0 s. The advances stop
// at 1.95, 2.05, 2.95 and 3.10 s, just before and just after each moment, so a shift of either
// delay fails the test.
TEST_F(SplashTest, FirstRunWaitsTwoSecondsStoresGuestThenLobbyOneSecondLater) {
  start();
  EXPECT_EQ(gs().session(), GameSession::None);
  advance(1.95);
  EXPECT_EQ(screen(), "Splash");
  EXPECT_FALSE(plat().prefs().hasKey("session"));
  advance(0.1);  // the loading step at 2.0 s
  EXPECT_EQ(plat().prefs().getInt("session"), 2);
  EXPECT_EQ(gs().session(), GameSession::Guest);
  ASSERT_NE(Preloader::Inst, nullptr);
  EXPECT_TRUE(Preloader::Inst->isOn());
  advance(0.9);
  EXPECT_EQ(screen(), "Splash");
  advance(0.15);
  EXPECT_EQ(screen(), "Dashboard");
}

TEST_F(SplashTest, ReturningPlayerWaitsOneAndAHalfSeconds) {
  start();
  // Long enough for the whole first run, which ends at about 3.0 s and leaves the guest session
  // stored for the second start.
  advance(3.5);
  ASSERT_EQ(screen(), "Dashboard");
  start();  // a new run: session 2 is stored
  EXPECT_EQ(gs().session(), GameSession::Guest);
  advance(1.45);
  // The loader may not exist yet at this point, so the pointer is tested before it is asked
  // whether it is on.
  EXPECT_FALSE(Preloader::Inst && Preloader::Inst->isOn());
  advance(0.1);
  EXPECT_TRUE(Preloader::Inst && Preloader::Inst->isOn());
  // For a returning player the loader starts at 1.5 s and the lobby comes one second later: still
  // the splash at 2.45 s, the lobby by 2.60 s.
  advance(0.9);
  EXPECT_EQ(screen(), "Splash");
  advance(0.15);
  EXPECT_EQ(screen(), "Dashboard");
}

// Start-up work is spread over the first frames. Before any step there is no store, no picture and
// no file; the first step draws a frame and sets up the store; after the second the card faces,
// portraits and picture files are there. The preferences file comes last, with the loading step.
TEST_F(SplashTest, AFirstStartWritesNothingBeforeItsFirstFrameIsOnScreen) {
  Start how;
  how.backend = platform::PlatformOptions::Backend::Offscreen;  // frames are drawn
  GameApp& game = start(how);
  const auto folder = data.path();
  const auto catalogue = folder / "local-store" / "catalogue.json";
  EXPECT_FALSE(game.storeStarted());
  EXPECT_TRUE(gs().cardFacePictures().empty() && gs().avatars().empty()) << "the faces and portraits wait too";
  for (const auto& file : {catalogue, folder / "profilepic.png", folder / "icon.png", folder / "prefs.json"})
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // Frames are stepped one at a time here because advance could run several and hide which one did
  // the work.
  game.platform().step();
  ASSERT_EQ(game.platform().renderer().framesDrawn(), 1u);
  EXPECT_TRUE(game.storeStarted()) << "the store is set up once the first frame is presented";
  EXPECT_TRUE(std::filesystem::exists(catalogue));
  game.platform().step();
  EXPECT_TRUE(std::filesystem::exists(folder / "profilepic.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "icon.png"));
  EXPECT_EQ(gs().cardFacePictures().size(), 52u);
  // The deck starts as the full set of 52 faces in the same order.
  EXPECT_EQ(gs().OneDeckCard, gs().cardFacePictures());
  EXPECT_FALSE(gs().avatars().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json"));
  advance(2.0);  // the loading step: the first save
  EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
}

TEST_F(SplashTest, TheStoreAskedForBeforeTheFirstFrameIsMadeThen) {
  GameApp& game = start();
  EXPECT_FALSE(game.storeStarted());
  // Asking for the purchases cannot wait for a frame, so the store is made on demand. No step has
  // run before this call.
  game.purchases();
  EXPECT_TRUE(game.storeStarted());
  EXPECT_TRUE(std::filesystem::exists(data.path() / "local-store" / "catalogue.json"));
}

class AlertTest : public GameHarness {
 protected:
  // Shows an alert and waits until its opening animation is over, so buttons can be pressed at
  // once. The returned reference must not be used after the alert has closed.
  AlertUI& open(const char* title = "Alert", const char* msg = "You don't have enough chips") {
    AlertUI& a = ShowAlert(PopupParent(scene()), title, msg);
    advance(0.6);
    return a;
  }
  size_t alertsOpen() { return state()["alerts"].size(); }
};

TEST_F(AlertTest, DefaultShowsOnlyOkAndItCloses) {
  startInLobby();
  open();
  auto alerts = state()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Alert");
  EXPECT_EQ(alerts[0]["message"], "You don't have enough chips");
  EXPECT_EQ(alerts[0]["buttons"], platform::Json::array({"ok"}));
  run("tap ok\nwait 0.4");
  EXPECT_EQ(alertsOpen(), 0u);
}

TEST_F(AlertTest, BackKeyActsAsCancel) {
  startInLobby();
  open();
  run("back\nwait 0.4");
  EXPECT_EQ(alertsOpen(), 0u);
}

TEST_F(AlertTest, ClosesInThreeTenthsOfASecond) {
  startInLobby();
  open();
  run("tap ok");
  advance(0.2);
  EXPECT_EQ(alertsOpen(), 1u);
  // The alert is still open after 0.2 s and gone after 0.35 s, which places the end of the closing
  // between them.
  advance(0.15);
  EXPECT_EQ(alertsOpen(), 0u);
}

TEST_F(AlertTest, YesLoadsTheLobbyWithoutClosingItself) {
  startInLobby();
  AlertUI& a = open("Exit Table", "Do you want to leave this table !!");
  a.OkBtn->setActive(false);
  a.YesBtn->setActive(true);
  a.CancelBtn->setActive(true);
  // Layout runs after the buttons were switched, so that the row is arranged for the two now
  // active.
  a.Layout();
  EXPECT_EQ(a.visibleButtons(), (std::vector<std::string>{"cancel", "yes"}));
  // Calling the handler directly lets the test see the pending load before a frame ends and
  // carries it out.
  a.OnAlertButtonClick("yes");
  EXPECT_FALSE(a.closing());
  EXPECT_TRUE(app->platform().screens().loadPending());  // the lobby, loaded afresh at the frame's end
  advance(0.1);
  EXPECT_EQ(screen(), "Dashboard");
  EXPECT_EQ(alertsOpen(), 0u);  // gone with the old screen
}

TEST_F(AlertTest, WatchAndUnknownNamesLeaveItOpen) {
  startInLobby();
  AlertUI& a = open("Get Free Spin", "Watch video for Free Spin");
  a.OnAlertButtonClick("watch");
  a.OnAlertButtonClick("nonsense");
  advance(0.5);
  EXPECT_EQ(alertsOpen(), 1u);
}

TEST_F(AlertTest, DeclineStoresPlaygamesZeroAndSignInOfflineShowsTheToast) {
  startInLobby();
  AlertUI& a = open("Google play SignIn", "Sign in");
  a.OnAlertButtonClick("gcancel");
  // The default of -1 separates a stored 0 from a key that was never written.
  EXPECT_EQ(plat().prefs().getInt("playgames", -1), 0);
  // The first alert closes during the 0.6 s that open waits, so both must be gone by the final
  // count.
  AlertUI& b = open("Leaderboard", "Please sign in");
  b.OnAlertButtonClick("gsign");
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().text, "Please check your internet connection!");
  EXPECT_EQ(toasts().back().duration, 2);
  advance(0.4);
  EXPECT_EQ(alertsOpen(), 0u);
}

TEST_F(AlertTest, SignInWithInternetSignsInAndCloses) {
  startInLobby({.online = true});
  open().OnAlertButtonClick("gsign");
  advance(1.0);
  EXPECT_EQ(alertsOpen(), 0u);
  EXPECT_TRUE(state()["cloud"]["signedIn"]);
}

TEST_F(AlertTest, DestroyedMidAnimationRunsNothingAfter) {
  startInLobby();
  // ShowAlert is used without the helper's wait because the alert has to be in the middle of its
  // opening at 0.1 s.
  AlertUI& a = ShowAlert(PopupParent(scene()), "Alert", "x");
  advance(0.1);
  a.onCloseScreen();
  // Both the opening and the closing may still have steps scheduled here. The following second
  // gives them time to run, and they must not touch the destroyed alert.
  a.destroy();
  advance(1.0);
  EXPECT_EQ(alertsOpen(), 0u);
}

using ToastTest = GameHarness;

TEST_F(ToastTest, CustomToastWaitsRealTimeUnderTimeScaleFive) {
  startInLobby();
  const auto before = plat().audio().playedCount();
  // With game time five times faster, a delay counted in game time would end after 0.4 s. The
  // toast must still be missing at 1.9 s and present at 2.05 s.
  plat().scheduler().setTimeScale(5);
  gs().ShowCustomToastMessage(2500, 2);
  advance(1.9);
  EXPECT_TRUE(toasts().empty());
  advance(0.15);
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].text, "2500 chips added to your account.");
  EXPECT_EQ(toasts()[0].duration, 2);
  // The toast brings exactly one sound with it.
  EXPECT_EQ(plat().audio().playedCount(), before + 1);
  plat().scheduler().setTimeScale(1);
}

TEST_F(ToastTest, DurationsReachThePlatformUnchanged) {
  startInLobby();
  gs().ShowToastMsg("Ad is not available now, please wait..", 2);
  gs().ShowToastMsg("5000 added to your account.", 3);
  ASSERT_EQ(toasts().size(), 2u);
  EXPECT_EQ(toasts()[1].duration, 3);
  auto json = state()["toasts"];
  EXPECT_EQ(json[1]["duration"], 3);
  // The durations 2 and 3 are passed on as given, yet both stay on screen equally long.
  EXPECT_EQ(platform::Toasts::secondsFor(2), platform::Toasts::secondsFor(3));
  // The older toast must still be found by its text although a newer one was added after it.
  run("until Ad is not available 1");
}

}  // namespace
