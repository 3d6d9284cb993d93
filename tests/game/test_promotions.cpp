// The promotions against our own server (thola promo-server) on the sample
// folder: the lists filled at start, the more-games popup with its icons, the
// offer popup with its pictures and its check before buying, the offers on the
// chip store's cells and their check before buying, the store page
// when there are no games, and nothing at all when offline.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/promo_server.h"
#include "lobby/chips_store.h"
#include "lobby/more_game_ui.h"
#include "lobby/offer_ui.h"
#include "lobby/purchase_sheet.h"
#include "lobby/store_cell.h"
#include "platform/picture.h"
#include "promo_fixture.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"

namespace {

class Promotions : public PromoHarness {
 protected:
  Promotions() : server(std::filesystem::path(THOLA_ASSETS_DIR) / "promo_sample", serverLog) {
    serverLog.setstate(std::ios::badbit);  // the lines are read through handled()
    EXPECT_GT(server.start(0), 0);
  }

  void startWithServer() {
    startInLobby(online(server.url("")));
    ASSERT_TRUE(settle([this] {
      return gs()._moreGames.size() == 4 && gs().offerDetail.size() == 2 && gs().offerDetail[1]._closeTex;
    }));
  }

  int count(const std::string& line) {
    const auto all = server.handled();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
  }
  bool served(const std::string& line) { return server.awaitHandled(line, 5000); }

  std::ostringstream serverLog;
  PromoServer server;
};

TEST_F(Promotions, TheStartFillsBothListsAndFetchesEveryOfferPicture) {
  startWithServer();
  const MoreGames& first = gs()._moreGames[0];
  EXPECT_EQ(first.Appname, "Rummy Royale");
  EXPECT_EQ(first.AppIconUrl, server.url("/pictures/game_rummy.png")) << "the server writes \\/, the game reads /";
  EXPECT_EQ(first.AppUrl, "https://play.google.com/store/apps/details?id=com.thola.rummy");

  const OfferDetail& weekend = gs().offerDetail[0];
  EXPECT_EQ(weekend.chips, 250000) << "the server sends numbers as texts";
  EXPECT_EQ(weekend.sku_index, 3);
  EXPECT_EQ(weekend.offer_id, "weekend-250k");
  EXPECT_EQ(weekend.prob, 100);
  ASSERT_TRUE(weekend._offerMainTex) << [this] {
    std::string all;
    for (const auto& l : plat().log().recent()) all += l + "\n";
    return all;
  }();
  // The 1600 x 900 banner arrives fitted to the popup's banner box (one pixel a unit headless).
  EXPECT_EQ(weekend._offerMainTex->width(), 800);
  EXPECT_EQ(weekend._offerMainTex->height(), 450);
  ASSERT_TRUE(weekend._closeTex);
  EXPECT_EQ(gs().offerDetail[1].sku_index, 5);

  const auto st = state();
  EXPECT_EQ(st["promotions"]["moreGames"], 4);
  EXPECT_EQ(st["promotions"]["offers"], 2);
  // Each request went once, and the tokens never reached the log.
  ASSERT_TRUE(served("POST /getPromotion -> 200") && served("POST /services/offer -> 200"));
  EXPECT_EQ(count("POST /getPromotion -> 200"), 1);
  EXPECT_EQ(count("POST /services/offer -> 200"), 1);
  EXPECT_FALSE(logged("OFFERTOKEN0123456789")) << "tokens are never logged";
  EXPECT_FALSE(logged("more-games-token"));
}

TEST_F(Promotions, MoreGamesShowsEachGameWithItsIconAndOpensItsPage) {
  startWithServer();
  // The lobby's button.
  run("tap moregame\nwait 0.1");
  ASSERT_NE(MoreGameUI::Inst, nullptr);
  EXPECT_NE(findAs<MoregameCell>("game0"), nullptr);
  EXPECT_EQ(findAs<MoregameCell>("game3"), nullptr) << "the cells come 0.2 s apart";
  {
    // The list's well sits midway between the caption and the popup's bottom edge.
    auto* body = MoreGameUI::Inst->_rect;
    auto* well = body->find("well");
    auto* caption = body->find("caption");
    ASSERT_TRUE(well && caption);
    const float above = (caption->position().y - caption->size().y / 2) - (well->position().y + well->size().y / 2);
    const float below = (well->position().y - well->size().y / 2) + body->size().y / 2;
    EXPECT_NEAR(above, below, 2) << "above " << above << ", below " << below;
  }
  run("wait 0.8");
  ASSERT_TRUE(settle([this] {
    auto* cell = findAs<MoregameCell>("game3");
    return cell && cell->_img->isLoaded;
  }));
  for (int i = 0; i < 4; ++i) {
    auto* cell = findAs<MoregameCell>("game" + std::to_string(i));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->_img->isLoaded) << i;
    EXPECT_EQ(cell->appName->text(), gs()._moreGames[static_cast<size_t>(i)].Appname);
  }
  run("tap game1");
  const auto urls = state()["openedUrls"];
  ASSERT_FALSE(urls.empty());
  EXPECT_EQ(urls.back(), "https://play.google.com/store/apps/details?id=com.thola.spades");
  run("tap close\nwait 0.6");
  EXPECT_EQ(MoreGameUI::Inst, nullptr);
  const auto events = state()["analytics"];
  EXPECT_NE(std::find(events.begin(), events.end(), "moregame"), events.end()) << events.dump();
}

TEST_F(Promotions, TheOfferPopupShowsItsPicturesAndChecksTheOfferBeforeBuying) {
  startWithServer();
  gs().chooseSpecialOffer(0);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.5");
  ASSERT_NE(OfferUI::Inst, nullptr);
  EXPECT_TRUE(OfferUI::Inst->_offerBannerImg->isLoaded) << "the banner came before: shown at once";
  EXPECT_TRUE(OfferUI::Inst->_closeImg->isLoaded);
  run("expect-text \"250,000 CHIPS\"");
  const int64_t before = gs()._profileInfo.myInfo->chip;
  run("tap buyOffer");
  EXPECT_TRUE(Preloader::Inst->isOn());
  // Valid: the purchase of pack 3 starts, and it credits the offer's chips.
  ASSERT_TRUE(settle([] { return PurchaseSheet::Inst != nullptr; }));
  EXPECT_TRUE(served("POST /services/checkoffer -> 200"));
  run("wait 0.6\ntap confirm\nuntil Congratulations 3");
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, before + 250000);
  run("expect-text \"Congratulations! 250,000 chips added into your account.\"\ntap ok\nwait 0.5");
  run("tap close\nwait 0.6");
  EXPECT_EQ(OfferUI::Inst, nullptr);

  // The second offer of the sample is no longer valid.
  Preloader::Inst->PreloaderOnOff(false);
  gs().chooseSpecialOffer(1);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.5\ntap buyOffer");
  ASSERT_TRUE(settle([this] { return AlertUI::Inst != nullptr; }));
  run("wait 0.5\nexpect-text \"Offer expired! Please try after some times.\"\nexpect-text Oooppss!");
  EXPECT_FALSE(Preloader::Inst->isOn());
  EXPECT_EQ(PurchaseSheet::Inst, nullptr) << "an expired offer starts no purchase";
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, before + 250000);
}

TEST_F(Promotions, TheStoreShowsTheServersOffersOnTheirPacksAndChecksThemBeforeBuying) {
  startWithServer();
  run("tap chipsStore\nwait 0.6");
  ASSERT_NE(ChipsStoreScript::Inst, nullptr);
  EXPECT_EQ(state()["store"]["offers"], (platform::Json{nullptr, nullptr, "weekend-250k", nullptr, "mega-2500k"}));
  const auto& cells = ChipsStoreScript::Inst->_cellList;
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE("pack " + std::to_string(i + 1));
    const bool offer = i == 2 || i == 4;
    EXPECT_EQ(cells[i]->_offerTag->activeInHierarchy(), offer);
    EXPECT_EQ(cells[i]->size().y, offer ? StoreCell::kOfferHeight : StoreCell::kHeight);
  }
  EXPECT_EQ(cells[2]->amountLabel->text(), "250,000");
  EXPECT_EQ(cells[4]->amountLabel->text(), "2,500,000");

  // The valid offer: checked with the server, then bought at the offer's chips.
  const int64_t before = gs()._profileInfo.myInfo->chip;
  run("tap pack3");
  ASSERT_TRUE(settle([] { return PurchaseSheet::Inst != nullptr; }));
  EXPECT_TRUE(served("POST /services/checkoffer -> 200"));
  run("wait 0.6\ntap confirm\nuntil Congratulations 3");
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, before + 250000);
  run("expect-text \"Congratulations! 250,000 chips added into your account.\"\ntap ok\nwait 0.5");

  // The expired one: the server says so, and nothing is bought.
  ASSERT_NE(ChipsStoreScript::Inst, nullptr);
  run("tap pack5");
  ASSERT_TRUE(settle([] { return AlertUI::Inst != nullptr; }));
  // Only the server's "expired" answer opens this alert.
  run("wait 0.5\nexpect-text Oooppss!\nexpect-text \"Offer expired! Please try after some times.\"");
  EXPECT_EQ(PurchaseSheet::Inst, nullptr);
  EXPECT_FALSE(Preloader::Inst->isOn());
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, before + 250000);
}

TEST_F(Promotions, TheLobbysArrivalDrawsOpenMoreGamesAndTheOffer) {
  startWithServer();
  int moreGames = 0, offers = 0, arrivals = 0;
  while (arrivals < 40 && (moreGames < 2 || offers < 2)) {
    gs().LoadNextScene("Dashboard");
    run("wait 1");
    ++arrivals;
    moreGames += MoreGameUI::Inst ? 1 : 0;
    if (OfferUI::Inst) {
      ++offers;
      // The first sample offer has prob 100: reached, it always wins.
      EXPECT_EQ(OfferUI::Inst->_detail.offer_id, "weekend-250k");
      EXPECT_TRUE(OfferUI::Inst->_offerBannerImg->isLoaded);
    }
  }
  EXPECT_GE(moreGames, 2) << arrivals << " arrivals";
  EXPECT_GE(offers, 2) << arrivals << " arrivals";
}

TEST_F(Promotions, OfflineNothingIsAskedAndMoreGamesOpensTheStorePage) {
  Start how = online(server.url(""));
  how.online = false;
  startInLobby(how);
  run("wait 1");
  EXPECT_TRUE(gs()._moreGames.empty());
  EXPECT_TRUE(gs().offerDetail.empty());
  EXPECT_TRUE(server.handled().empty());
  run("tap moregame\nwait 0.6");
  EXPECT_EQ(MoreGameUI::Inst, nullptr);
  EXPECT_EQ(state()["openedUrls"].back(), "https://store.example/dev?id=thola");

  // The offer popup's buy button offline: the toast, no check.
  gs().offerDetail.push_back(OfferDetail{});
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.5\ntap buyOffer");
  EXPECT_EQ(toasts().back().text, "Please check your internet connection!");
  EXPECT_TRUE(server.handled().empty());
}

}  // namespace
