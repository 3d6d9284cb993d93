// The lobby's arrival offers: the special-offer draw and the more-games popup.
#include "lobby/dashboard.h"
#include "platform/random.h"
#include "services/in_app_purchase.h"
#include "state/gs.h"

// Each loss moves on to the next offer, so an offer's real odds shrink with its place in the list.
// With chances {30, 50} and draws 42 then 17, 30 > 42 fails, 50 > 17 wins and the result is 1.
int32_t Dashboard::DrawSpecialOffer(const std::vector<int32_t>& chances, const std::function<int32_t()>& draw) {
  for (size_t i = 0; i < chances.size(); ++i) {
    if (chances[i] > draw()) return static_cast<int32_t>(i);
  }
  return -1;
}

void Dashboard::CheckSpecialOffer() {
  GS& gs = *GS::Inst;
  if (gs.offerDetail.empty() || !gs.internetAvail() || !InAppPurchase::Inst) return;
  // An offer that cannot be checked and sold is never drawn.
  std::vector<int32_t> chances;
  for (const auto& offer : gs.offerDetail) chances.push_back(InAppPurchase::Inst->offerOnSale(offer) ? offer.prob : 0);
  auto& random = gs.host().random;
  const int32_t won = DrawSpecialOffer(chances, [&random] { return random.intRange(0, 100); });
  if (won < 0) return;
  gs.chooseSpecialOffer(won);
  gs.FabricCustomeEvents("SpecialOffer");
  if (gs.offerPrefeb) gs.offerPrefeb(*dashboardPrefebUI);
}

bool Dashboard::OpenMoreGamesPopup() {
  GS& gs = *GS::Inst;
  if (gs._moreGames.empty()) return false;
  gs.OpenMoreGames(*dashboardPrefebUI);
  return true;
}
