// Frame times while the promotions service is fed by a hostile server on
// loopback: "<pre>" around garbage, escaped slashes, numbers as texts,
// "error": true, empty, null, an 8 MB body, a 100,000-deep array, a reply held
// back, a dropped connection, and offer pictures that are a 20,000 x 20,000
// PNG or a real 1600 x 900 banner (decoded on a worker). Each case starts the
// game against the server, shows the lobby and the offer popup, taps its buy
// button and runs until the network is idle, timing every frame from the
// lobby on (update and offscreen draw; the frame that builds the offer popup
// included). Aim: no frame over 50 ms.
//   bench_promotions_hostile
// A virtual-clock frame also waits up to 1 ms for the network (a window's
// frame never does), so the figures are an upper bound of a window's.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/platform/loopback_server.h"
#include "app/game_app.h"
#include "bench_options.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "services/promotions.h"
#include "state/gs.h"

namespace {

using platform::testing::LoopbackReply;
using platform::testing::LoopbackRequest;
using platform::testing::LoopbackServer;

std::string hugePng() {
  std::string s = "\x89PNG\r\n\x1a\n";
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {20000u, 20000u}) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  }
  return s + std::string(9, '\0') + std::string(1024 * 1024, '\0');
}

std::string banner() {
  const auto path = std::filesystem::path(THOLA_ASSETS_DIR) / "promo_sample" / "pictures" / "banner_weekend.png";
  const auto bytes = platform::readFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string offers(const std::string& url) {
  return R"({"error":false,"data":[{"chips":"5000","coins":"0","background_image":")" + url +
         R"(","close_button":")" + url +
         R"(","package_id":"fennickquenzapack2","offer_id":"o1","expirydate":"2027-01-01","prob":"100"}]})";
}

struct Case {
  std::string name;
  LoopbackReply reply;  // for the three requests
  std::string picture;  // served at /p.png
  bool goodOffers = false;  // the offer list is a good one naming /p.png
};

struct Figures {
  double min = 1e9, median = 0, max = 0;
  size_t frames = 0;
  // The worst frame: its number from the lobby on and its update / draw parts.
  size_t worstAt = 0;
  double worstUpdate = 0, worstDraw = 0;
};

Figures run(const Case& c) {
  std::atomic<int> port{0};
  LoopbackServer server([&](const LoopbackRequest& r) {
    if (r.path == "/p.png") return LoopbackReply::ok(c.picture, "image/png");
    if (r.path == "/services/offer" && c.goodOffers)
      return LoopbackReply::ok(offers("http://127.0.0.1:" + std::to_string(port.load()) + "/p.png"));
    return c.reply;
  });
  port = server.port();
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-promo";
  std::filesystem::remove_all(data);
  auto options = BenchOptions(platform::PlatformOptions::Backend::Offscreen, data);
  options.assumeOnline = true;
  GameConfig config;
  config.moregameURL = server.url("/getPromotion");
  config.offerURL = server.url("/services/offer");
  config.offerCheckURL = server.url("/services/checkoffer");
  GameApp app(options, config);
  auto& p = app.platform();
  std::vector<double> ms;
  Figures f;
  auto frame = [&] {
    p.step();
    const auto s = p.frameStats();
    if (s.updateMs + s.drawMs > f.worstUpdate + f.worstDraw) {
      f.worstAt = ms.size();
      f.worstUpdate = s.updateMs;
      f.worstDraw = s.drawMs;
    }
    ms.push_back(s.updateMs + s.drawMs);
  };
  if (PromotionService::Inst) {
    platform::HttpLimits quick;
    quick.connectMs = 1000;
    quick.totalMs = 1500;
    PromotionService::Inst->setLimits(quick);
  }
  for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) frame();
  // The splash and the lobby's first frames build screens; time the network from here.
  for (int i = 0; i < 60; ++i) p.step();
  ms.clear();
  f.worstUpdate = f.worstDraw = 0;
  GS& gs = app.gs();
  if (gs.offerDetail.empty()) {
    OfferDetail offer;
    offer.background_image = offer.close_button = server.url("/p.png");
    offer.offer_id = "o1";
    gs.offerDetail.push_back(offer);
  }
  gs.chooseSpecialOffer(0);
  app.promotions().RequestMoreGames();
  app.promotions().RequestOffers();
  if (gs.offerPrefeb) gs.offerPrefeb(PopupParent(p.scene()));
  for (int i = 0; i < 30; ++i) frame();
  // The buy button's offer check, answered the same way.
  if (PromotionService::Inst) PromotionService::Inst->CheckOffer(gs.offerDetail[0], [](promotions::OfferCheck) {});
  for (int i = 0; i < 60 * 20 && p.http().busy(); ++i) frame();
  for (int i = 0; i < 60; ++i) frame();
  std::filesystem::remove_all(data);
  f.frames = ms.size();
  std::sort(ms.begin(), ms.end());
  f.min = ms.front();
  f.median = ms[ms.size() / 2];
  f.max = ms.back();
  return f;
}

}  // namespace

int main() {
  const auto send = [](const std::string& body) { return LoopbackReply::ok(body); };
  const std::vector<Case> cases = {
      {"<pre> around garbage", send("<pre>not json</pre>"), hugePng()},
      {"escaped slashes, wrong shape", send(R"({"icon":"http:\/\/x\/y"})"), hugePng()},
      {"numbers as strings", send(R"("12345")"), hugePng()},
      {"error true", send(R"({"error":true})"), hugePng()},
      {"empty", send(""), hugePng()},
      {"null", send("null"), hugePng()},
      {"8 MB body", {LoopbackReply::Kind::Send, "HTTP/1.1 200 OK\r\n\r\n[" + std::string(8 << 20, ' ') + "]"}, hugePng()},
      {"100,000-deep array", send(std::string(100000, '[') + std::string(100000, ']')), hugePng()},
      {"slow reply", LoopbackReply::hold(), hugePng()},
      {"dropped connection", LoopbackReply::drop(), hugePng()},
      {"good offers, 1600x900 banner", send(R"({"error":false,"data":{"expired":false}})"), banner(), true},
  };
  double worst = 0;
  std::printf("%-32s %7s %9s %9s %9s %22s\n", "case", "frames", "min ms", "median ms", "max ms",
              "worst: frame update+draw");
  for (const Case& c : cases) {
    const Figures f = run(c);
    worst = std::max(worst, f.max);
    std::printf("%-32s %7zu %9.2f %9.2f %9.2f %8zu %6.2f+%6.2f\n", c.name.c_str(), f.frames, f.min, f.median, f.max,
                f.worstAt, f.worstUpdate, f.worstDraw);
  }
  std::printf("worst frame %.2f ms (aim: no frame over 50 ms)\n", worst);
  return 0;
}
