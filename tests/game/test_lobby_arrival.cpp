// The lobby's arrival: the games-service prompt after the splash screen, the
// special-offer draw, the share sheet, and the prepared copies its parts
// take while they come in.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_harness.h"
#include "lobby/dashboard.h"
#include "platform/prefs.h"
#include "platform/sdl_derived_textures.h"
#include "platform/sdl_renderer.h"
#include "progression/level_manager.h"

namespace {

class ArrivalTest : public GameHarness {
 protected:
  platform::Json alerts() { return state()["alerts"]; }
};

TEST_F(ArrivalTest, FirstRunAsksToSignInAndALaterStartSignsInQuietly) {
  Start first;
  first.signInPrompt = true;
  startInLobby(first);
  run("wait 0.6");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]["title"], "Google play SignIn");
  EXPECT_EQ(alerts()[0]["message"],
            "Sign in with your Google play games account to safeguard your progress of game data,\nDo it later "
            "from settings.");
  const auto buttons = alerts()[0]["buttons"];
  EXPECT_EQ(buttons.size(), 2u);
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "gsign"), buttons.end());
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "gcancel"), buttons.end());
  run("quit");  // saves: "sound" is stored now
  stop();
  Start again;
  // The prompt stays enabled, so an empty alert list must come from what the first session stored.
  again.signInPrompt = true;
  again.online = true;
  startInLobby(again);
  run("wait 1");
  EXPECT_EQ(alerts().size(), 0u);
  EXPECT_TRUE(state()["cloud"]["signedIn"]);  // signed in without asking
}

TEST_F(ArrivalTest, APlayerWhoDeclinedIsNotAskedAgain) {
  Start first;
  first.signInPrompt = true;
  startInLobby(first);
  run("wait 0.6\ntap gcancel\nwait 0.5\nquit");
  stop();
  Start again;
  again.signInPrompt = true;
  startInLobby(again);
  run("wait 0.6");
  EXPECT_EQ(alerts().size(), 0u);
  // The default of -1 tells a stored refusal, 0, from a key that was never written.
  EXPECT_EQ(plat().prefs().getInt("playgames", -1), 0);
}

TEST_F(ArrivalTest, ASureOfferIsShownAndAnEmptyListShowsNothing) {
  Start how;
  how.online = true;
  how.config.offerCheckURL = "http://127.0.0.1:9/services/checkoffer";  // offers are on sale only with a check
  startInLobby(how);
  int opened = 0;
  // Counts the openings and adds a bare element, so the test does not depend on the real offer
  // popup.
  gs().offerPrefeb = [&opened](platform::Element& parent) -> platform::Element& {
    ++opened;
    return parent.add<platform::Element>("offerStandIn");
  };
  gs().offerDetail.resize(2);
  for (auto& offer : gs().offerDetail) {
    offer.sku_index = 1;
    offer.chips = 25000;
  }
  // An offer wins when the draw is below its chance. Zero can't win and 100 beats any draw up to
  // 99, so index 1 comes out whatever the random numbers are.
  gs().offerDetail[0].prob = 0;
  gs().offerDetail[1].prob = 100;
  Dashboard::Inst->CheckSpecialOffer();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(gs().specialOffer(), 1);
  gs().offerDetail.clear();
  Dashboard::Inst->CheckSpecialOffer();
  EXPECT_EQ(opened, 1);
}

TEST_F(ArrivalTest, ALevelUpWaitingIsThePopupOfANonSplashArrival) {
  startInLobby();
  // Both fields are set before the scene loads, because the arrival looks for a waiting level-up
  // as the lobby comes in.
  app->levels().isLevelUp = true;
  app->levels().LastLevelUpData = app->levels().CurrentLevelData;
  gs().LoadNextScene("Dashboard");
  run("wait 0.7");
  EXPECT_EQ(gs().fromSplash(), false);
  const auto popups = state()["popups"];
  EXPECT_NE(std::find(popups.begin(), popups.end(), "LevelUpPopup"), popups.end());
  // Showing the popup uses the flag up; left set, it would still be waiting at the next arrival.
  EXPECT_FALSE(app->levels().isLevelUp);
}

TEST(SpecialOfferDraw, EachOfferInTurnWinsWhenItsChanceBeatsAFreshDraw) {
  // Draws are taken in order, one per offer reached.
  struct Case {
    std::vector<int32_t> chances;
    std::vector<int32_t> draws;
    int32_t won;
    size_t drawsUsed;
  };
  // In the third case 50 is not below 50, so the first offer loses; 10 is, so the second wins
  // after two draws. In the second case 49 wins at once and no further draw is taken. A result of
  // -1 means no offer.
  const Case cases[] = {
      {{}, {}, -1, 0},
      {{50, 50}, {49}, 0, 1},
      {{50, 50}, {50, 10}, 1, 2},
      {{50, 50}, {50, 99}, -1, 2},
      {{100}, {99}, 0, 1},
      {{0, 100}, {0, 0}, 1, 2},
  };
  for (const auto& c : cases) {
    size_t used = 0;
    const int32_t won = Dashboard::DrawSpecialOffer(c.chances, [&] { return c.draws[used++]; });
    EXPECT_EQ(won, c.won);
    EXPECT_EQ(used, c.drawsUsed);
  }
}

using LobbyCopies = GameHarness;

TEST_F(LobbyCopies, TheLobbyComingInKeepsItsCopiesWithinTheBudget) {
  Start how;
  // The cast below throws unless the renderer is the SDL one, which this backend provides.
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  start(how);
  auto& sdl = dynamic_cast<platform::SdlRenderer&>(plat().renderer());
  for (int i = 0; i < 600 && plat().screens().current() != "Dashboard"; ++i) plat().step();
  ASSERT_EQ(plat().screens().current(), "Dashboard");
  // Its first second: every part slides or fades in, drawn frame after frame.
  size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    plat().step();
    // Read on every frame, since a peak in the middle of the slide could be gone again by the end.
    const size_t held = sdl.memoryUse().preparedTextureBytes;
    EXPECT_LE(held, platform::SdlDerivedTextures::kBudgetBytes) << "frame " << i;
    most = std::max(most, held);
  }
  // The limit above would also hold if no copies were made at all; this lower bound shows that the
  // budget was really put to use.
  EXPECT_GT(most, platform::SdlDerivedTextures::kBudgetBytes / 2) << "the lobby coming in prepares copies";
}

}  // namespace
