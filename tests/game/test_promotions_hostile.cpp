// The promotions against a hostile server on loopback: after a good start
// (two games, one offer), every request is answered badly, and the game must
// keep what it had, stay responsive and go idle. The pictures of a later offer
// are a 20,000 x 20,000 PNG: refused from its header, the popup's spinner stays.
#include <gtest/gtest.h>

#include <atomic>

#include "../platform/loopback_server.h"
#include "lobby/offer_ui.h"
#include "promo_fixture.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"

namespace {

using platform::testing::LoopbackReply;
using platform::testing::LoopbackRequest;
using platform::testing::LoopbackServer;

// The good answer sent before any bad one. Its slashes are escaped as \/, and its first name,
// Rummy, is what the test looks for after each bad reply to see that the list was not replaced.
const char* kGoodGames =
    R"([{"name":"Rummy","icon":"http:\/\/127.0.0.1:1\/a.png","link":"l1"},{"name":"Spades","icon":"","link":"l2"}])";

// Builds a one-offer reply whose banner and close button share one address; an empty argument
// gives an offer without picture addresses. The numbers are written as texts, the form the game
// also reads from its own server.
std::string offerList(const std::string& picture) {
  return R"({"error":false,"data":[{"chips":"5000","coins":"0","background_image":")" + picture +
         R"(","close_button":")" + picture +
         R"(","package_id":"fennickquenzapack2","offer_id":"o1","expirydate":"2027-01-01","prob":"100"}]})";
}

// Builds a body that declares a huge image without holding one: the signature, an IHDR chunk and
// zeros. At four bytes a pixel, 20,000 x 20,000 would decode to 1.6 GB, so the size has to be
// judged from the header.
std::string hugePngHeader() {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit lengths here and below keep the zero bytes; a plain literal would end at its
  // first one.
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {20000u, 20000u}) {
    // PNG stores its sizes with the high byte first: 20000 is 0x4E20, so each size goes out as 00
    // 00 4E 20.
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  }
  s += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  return s + std::string(2 * 1024 * 1024, '\0');
}

struct Hostile {
  const char* what;
  LoopbackReply reply;
};

// The position in this list is the mode number the fixture's server answers with, so a new case
// needs only a new row. The huge body is valid JSON, an array holding nothing but spaces, and
// carries no Content-Length: it ends when the connection closes.
std::vector<Hostile> hostileReplies() {
  // Sends the bytes exactly as given, so a case can write its own status line or none at all.
  const auto raw = [](const std::string& bytes) { return LoopbackReply{LoopbackReply::Kind::Send, bytes}; };
  return {
      {"<pre> around garbage", LoopbackReply::ok("<pre>not json at all</pre>")},
      {"escaped slashes in the wrong shape", LoopbackReply::ok(R"({"icon":"http:\/\/x\/y","link":"\/\/"})")},
      {"numbers as strings, nothing else", LoopbackReply::ok(R"("12345")")},
      {"error true", LoopbackReply::ok(R"({"error":true,"data":[{"chips":"1"}]})")},
      {"empty", LoopbackReply::ok("")},
      {"null", LoopbackReply::ok("null")},
      {"a huge body", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n[" + std::string(8 * 1024 * 1024, ' ') + "]")},
      {"a 100,000-deep array", LoopbackReply::ok(std::string(100000, '[') + std::string(100000, ']'))},
      {"a slow reply", LoopbackReply::hold()},
      {"a dropped connection", LoopbackReply::drop()},
      {"not HTTP", raw("SSH-2.0-OpenSSH\r\n")},
  };
}

class PromotionsHostile : public PromoHarness {
 protected:
  PromotionsHostile()
      : server([this](const LoopbackRequest& r) {
          // Looked up before the mode, so the huge picture is served in good and bad modes alike.
          if (r.path == "/huge.png") return LoopbackReply::ok(hugePngHeader(), "image/png");
          const int mode = mode_.load();
          // A bad mode answers every other path the same way: both lists and the offer check.
          if (mode >= 0) return cases_[static_cast<size_t>(mode)].reply;
          if (r.path == "/getPromotion") return LoopbackReply::ok(kGoodGames);
          if (r.path == "/services/offer") return LoopbackReply::ok(offerList(""));
          return LoopbackReply::ok(R"({"error":false,"data":{"expired":false}})");
        }) {}

  std::vector<Hostile> cases_ = hostileReplies();
  // -1 gives the good answers, 0 and up an index into cases_. Atomic, because the server's handler
  // reads it while the test changes it.
  std::atomic<int> mode_{-1};
  // Declared last: members are built in order and destroyed in reverse, so cases_ and mode_ exist
  // for as long as the handler can run.
  LoopbackServer server;
};

TEST_F(PromotionsHostile, EveryBadReplyLeavesTheListsAsTheyWereAndTheGameIdle) {
  startInLobby(online(server.url("")));
  ASSERT_TRUE(settle([this] { return gs()._moreGames.size() == 2 && gs().offerDetail.size() == 1; }));
  ASSERT_TRUE(httpIdle());
  platform::HttpLimits quick;
  // Set only after the good start. The held reply ends by running into the 600 ms total, which
  // keeps that round short.
  quick.connectMs = 500;
  quick.totalMs = 600;
  PromotionService::Inst->setLimits(quick);

  for (size_t i = 0; i < cases_.size(); ++i) {
    SCOPED_TRACE(cases_[i].what);
    mode_ = static_cast<int>(i);
    app->promotions().RequestMoreGames();
    app->promotions().RequestOffers();
    ASSERT_TRUE(httpIdle());
    // The good start left two games and one offer; an accepted empty list would show here as 0.
    EXPECT_EQ(gs()._moreGames.size(), 2u);
    EXPECT_EQ(gs()._moreGames[0].Appname, "Rummy");
    EXPECT_EQ(gs().offerDetail.size(), 1u);

    // The offer check answered badly: the waiting indicator goes, nothing else.
    gs().chooseSpecialOffer(0);
    // The popup is destroyed at the end of the round, so each case taps the buy button of a fresh
    // one.
    auto& popup = gs().offerPrefeb(PopupParent(scene()));
    run("wait 0.5\ntap buyOffer");
    ASSERT_TRUE(httpIdle());
    run("wait 0.1");
    EXPECT_FALSE(Preloader::Inst->isOn());
    EXPECT_EQ(AlertUI::Inst, nullptr);
    popup.destroy();
    run("wait 0.1");
  }
}

TEST_F(PromotionsHostile, APictureOverTheCapsIsAFailedDownloadAndTheSpinnerStays) {
  mode_ = -1;
  startInLobby(online(server.url("")));
  // The copy below needs offer 0, so the good list must have arrived first; at(0) throws on an
  // empty list.
  ASSERT_TRUE(httpIdle());
  // A later offer whose pictures are a 20,000 x 20,000 PNG.
  OfferDetail offer = gs().offerDetail.at(0);
  offer.background_image = offer.close_button = server.url("/huge.png");
  // Without the cleared textures the copy could bring along pictures already loaded, and the popup
  // would have nothing to fetch.
  offer._offerMainTex = offer._closeTex = nullptr;
  gs().offerDetail.push_back(offer);
  gs().chooseSpecialOffer(1);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 0.2");
  ASSERT_TRUE(httpIdle());
  run("wait 0.2");
  ASSERT_NE(OfferUI::Inst, nullptr);
  EXPECT_FALSE(OfferUI::Inst->_offerBannerImg->isLoaded);
  EXPECT_TRUE(OfferUI::Inst->_offerBannerImg->_rectLoader->active()) << "a failed download keeps the spinner";
  EXPECT_FALSE(OfferUI::Inst->_closeImg->isLoaded);
  // Shows that the size caused the failure, not a lost connection or a wrong address.
  EXPECT_TRUE(logged("20000 x 20000 is over"));
  // Closing mid-download is safe too (the back key: the new popup is still growing in).
  gs().offerPrefeb(PopupParent(scene()));
  run("back\nwait 0.6");
  ASSERT_TRUE(httpIdle());
}

// An offer list naming 100 offers (200 pictures) starts the pictures of the
// first 16 only; they are decoded by the client's two decoder threads, not a
// thread each; more games keep their first 32.
TEST_F(PromotionsHostile, OneReplyNamesAtMostItsCapOfPicturesAndTwoThreadsDecodeThem) {
  const std::string png = [] {
    platform::Picture p("p", 16, 16);
    p.fill({10, 200, 30, 255});
    const auto bytes = platform::encodePng(p);
    return std::string(bytes.begin(), bytes.end());
  }();
  // The handler holds both texts by reference. They are filled after the server starts, since the
  // addresses need its url(), and must be complete before startInLobby sends the first request.
  std::string offers = R"({"error":false,"data":[)";
  std::string games = "[";
  // Counts every request that is not for one of the two lists. The games' icons are empty, so the
  // count is of offer pictures.
  std::atomic<int> pictures{0};
  LoopbackServer many([&](const LoopbackRequest& r) {
    if (r.path == "/services/offer") return LoopbackReply::ok(offers);
    if (r.path == "/getPromotion") return LoopbackReply::ok(games);
    ++pictures;
    return LoopbackReply::ok(png, "image/png");
  });
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    offers += std::string(i ? "," : "") + R"({"chips":"5000","coins":"0","background_image":")" + many.url("/b" + n) +
              R"(.png","close_button":")" + many.url("/c" + n) + R"(.png","package_id":"fennickquenzapack2","offer_id":"o)" + n +
              R"(","expirydate":"2027-01-01","prob":"100"})";
    games += std::string(i ? "," : "") + R"({"name":"G)" + n + R"(","icon":"","link":"l"})";
  }
  offers += "]}";
  games += "]";
  startInLobby(online(many.url("")));
  ASSERT_TRUE(httpIdle());
  run("wait 1");
  ASSERT_TRUE(httpIdle());
  EXPECT_EQ(gs().offerDetail.size(), 16u);
  EXPECT_EQ(gs()._moreGames.size(), 32u);
  EXPECT_TRUE(logged("offers: the reply names 100; only the first 16 are kept"));
  // 16 kept offers with two pictures each make 32; without the cap it could reach 200.
  EXPECT_LE(pictures.load(), 32);
  // The last offer kept has its picture, so the cap did not cut off the downloads of offers inside
  // it.
  EXPECT_NE(gs().offerDetail[15]._closeTex, nullptr);
  EXPECT_LE(plat().http().decoders().threadsStarted(), platform::kDecoderThreads);
}

}  // namespace
