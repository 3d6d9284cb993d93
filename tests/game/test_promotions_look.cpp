// Screenshots of the promotions for a person to look at: more games with its
// icons and with spinners, the offer popup with its pictures and while they
// load. Runs only when THOLA_PROMO_SHOTS names a folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../platform/loopback_server.h"
#include "app/promo_server.h"
#include "lobby/more_game_ui.h"
#include "lobby/offer_ui.h"
#include "promo_fixture.h"
#include "screens/alert_ui.h"

namespace {

using platform::testing::LoopbackReply;
using platform::testing::LoopbackRequest;
using platform::testing::LoopbackServer;

// Checks only that the server and both lists are ready; the pictures themselves are left to the
// viewer. The shots share one running game, so each step closes its popups and puts back what the
// next one needs.
TEST_F(PromoHarness, PromotionsLookScreenshots) {
  const char* env = std::getenv("THOLA_PROMO_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_PROMO_SHOTS to a folder to take them";
  const std::filesystem::path folder = env;
  std::ostringstream serverLog;
  serverLog.setstate(std::ios::badbit);
  PromoServer server(std::filesystem::path(THOLA_ASSETS_DIR) / "promo_sample", serverLog);
  ASSERT_GT(server.start(0), 0);
  // Pictures that never come, for the spinners.
  LoopbackServer never([](const LoopbackRequest&) { return LoopbackReply::hold(); });

  Start how = online(server.url(""));
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  how.seed = 3;
  startInLobby(how);
  // The second offer's close picture stands for the whole start being loaded, as in the promotions
  // tests.
  ASSERT_TRUE(settle([this] { return gs()._moreGames.size() == 4 && gs().offerDetail.size() == 2 &&
                                      gs().offerDetail[1]._closeTex; }));
  auto shot = [&](const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); };
  // Arriving in the lobby can itself draw more games or an offer, so the popups are destroyed
  // after the wait, not before it.
  auto closeAll = [&] {
    gs().LoadNextScene("Dashboard");
    run("wait 1");
    // The casts give the two popup types one common pointer type for the list; either may be null.
    for (auto* popup : {static_cast<platform::Element*>(MoreGameUI::Inst), static_cast<platform::Element*>(OfferUI::Inst)})
      if (popup) popup->destroy();
    run("wait 0.2");
  };
  // The first arrival may already have opened a popup.
  closeAll();

  gs().OpenMoreGames(PopupParent(scene()));
  run("wait 1.2");
  // The result is not checked: if an icon is late, the shot is still taken, with its spinner.
  settle([this] { return findAs<MoregameCell>("game3") && findAs<MoregameCell>("game3")->_img->isLoaded; });
  run("wait 0.1");
  shot("more_games_icons");
  closeAll();

  const auto games = gs()._moreGames;
  // Only the addresses change, to a server that holds its replies; the saved copy is put back
  // after the shot.
  for (auto& g : gs()._moreGames) g.AppIconUrl = never.url("/icon.png");
  gs().OpenMoreGames(PopupParent(scene()));
  run("wait 1.3");
  shot("more_games_spinners");
  gs()._moreGames = games;
  closeAll();

  gs().chooseSpecialOffer(0);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.6");
  shot("offer_weekend");
  closeAll();
  gs().chooseSpecialOffer(1);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.6");
  shot("offer_mega");
  run("tap buyOffer");
  // The sample's second offer is answered as expired, so buying it brings the alert instead of the
  // purchase sheet.
  settle([] { return AlertUI::Inst != nullptr; });
  run("wait 0.6");
  shot("offer_expired_alert");
  closeAll();

  OfferDetail loading = gs().offerDetail[0];
  // Cleared so that the popup has to ask for the pictures that stay held. The copy is appended
  // after the two sample offers, hence index 2.
  loading._offerMainTex = loading._closeTex = nullptr;
  loading.background_image = loading.close_button = never.url("/banner.png");
  gs().offerDetail.push_back(loading);
  gs().chooseSpecialOffer(2);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.6");
  shot("offer_loading");
  closeAll();
}

}  // namespace
