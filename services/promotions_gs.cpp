// GS's promotion calls: the two requests of the start, the address clean-up,
// more games and opening addresses.
#include "platform/log.h"
#include "services/promotions.h"
#include "state/gs.h"

void GS::moreGameURL() {
  if (promotions_) promotions_->RequestMoreGames();
}

void GS::offerGameURL() {
  if (promotions_) promotions_->RequestOffers();
}

std::string GS::getStringifyURl(const std::string& url) { return promotions::Stringify(url); }

void GS::OpenMoreGames(platform::Element& parent) {
  if (_moreGames.empty() || !moreGamePrefeb) {
    OpenUrl(getSTORELink());
    return;
  }
  moreGamePrefeb(parent);
}

void GS::OpenUrl(const std::string& url) {
  if (url.empty()) return;
  if (openUrl) {
    openUrl(url);
  } else {
    log().info("would open " + url);
  }
}
