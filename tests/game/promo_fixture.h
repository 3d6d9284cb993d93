// The game against a promotions server on loopback: a fixture that points the
// configuration at `base` (the three service paths under it) and starts the
// game online, and waits that work with the network without sleeping.
#pragma once

#include <string>

#include "game_harness.h"
#include "platform/http_client.h"
#include "services/promotions.h"

class PromoHarness : public GameHarness {
 protected:
  static GameConfig configFor(const std::string& base) {
    GameConfig config;
    config.moregameURL = base + "/getPromotion";
    config.offerURL = base + "/services/offer";
    config.offerCheckURL = base + "/services/checkoffer";
    config.moreGamesToken = "more-games-token-of-forty-one-characters!";
    config.offerToken = "OFFERTOKEN0123456789abcdefghijkl";
    config.storePage = "https://store.example/dev?id=thola";
    return config;
  }

  Start online(const std::string& base) {
    Start how;
    how.online = true;
    how.config = configFor(base);
    return how;
  }

  // Frames until `done` holds or `seconds` of virtual time pass; each frame
  // gives the network a moment, so a loopback reply comes in a few frames.
  template <class Pred>
  bool settle(Pred done, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) plat().step();
    return done();
  }
  bool httpIdle() { return settle([this] { return !plat().http().busy(); }); }
};
