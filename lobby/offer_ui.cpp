/*
 * Builds the special-offer popup and runs its buying path. The constructor copies the chosen offer
 * into _detail, lays out the banner, chips and buttons, starts the opening tweens and then the
 * expiry timer. A tap on the buy button turns the waiting indicator on and goes through
 * checkOfferURL to RunOfferCheck, which asks the purchase service and then starts the purchase or
 * takes the indicator down. The expiry timer, the close button and the back key all end in
 * FadeOut, which runs once and destroys the popup.
 */
#include "lobby/offer_ui.h"

#include <algorithm>

#include "lobby/promotion_pictures.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "services/in_app_purchase.h"
#include "services/promotions.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

OfferUI* OfferUI::Inst = nullptr;

OfferUI::OfferUI(platform::Scene& scene) : PopupScreen(scene, "OfferUI", kBanner, Anim::Own) {
  Inst = this;
  GS& gs = *GS::Inst;
  gs.FabricCustomeEvents("Offers");
  // A negative specialOffer() counts as 0. An index at or past the end of offerDetail leaves
  // _detail at its defaults, and the popup is still built from that.
  const auto index = static_cast<size_t>(std::max(0, gs.specialOffer()));
  if (index < gs.offerDetail.size()) _detail = gs.offerDetail[index];
  _offerCheckURL = gs.config().offerCheckURL;

  auto& body = *_rect;
  // A felt card with a gold rim under the banner, so a banner still on its
  // way reads as a popup.
  auto& rim = body.add<platform::Image>("rim", nullptr, pal::kGoldDeep);
  rim.setSize(kBanner + Vec2{8, 8});
  rim.setCornerRadius(30);
  auto& card = body.add<platform::Image>("card", nullptr, pal::kFeltDark);
  card.setSize(kBanner);
  card.setCornerRadius(28);
  auto& heading = ui::MakeLabel(body, "SPECIAL OFFER", 64, pal::kGold, true, true);
  heading.setName("offerHeading");
  heading.setSize({700, 80});
  heading.setPosition({0, 120});
  _offerBannerImg = &body.add<IMGLoader>("banner", kBanner);
  _offerBannerImg->icon->setCornerRadius(28);
  _offerBannerImg->placeSpinner({0, 20}, 110);

  // The offer's chips on a ribbon across the lower part, and the buy button.
  auto& plate = body.add<platform::Image>("plate", nullptr, platform::Color::rgba8(12, 8, 4, 170));
  // The ribbon's centre is 115 above the banner's lower edge, so at 64 high it spans 83 to 147.
  // The buy button, 72 high at 44, spans 8 to 80 and stays just clear of it.
  plate.setSize({420, 64});
  plate.setCornerRadius(32);
  plate.setPosition({0, -kBanner.y / 2 + 115});
  chips_ = &ui::MakeLabel(body, GS::FormatNumber(_detail.chips) + " CHIPS", 40, pal::kGold, true, true);
  chips_->setName("offerChips");
  chips_->setSize({420, 56});
  chips_->setPosition({0, -kBanner.y / 2 + 115});
  auto& buy = ui::MakeButton(body, "buyOffer", "BUY NOW", ui::ButtonStyle::Green, {280, 72});
  buy.setPosition({0, -kBanner.y / 2 + 44});
  buy.setOnClick([this] { OnOfferUIClick("offer"); });

  auto& close = body.add<platform::Button>("close");
  close.setSize({72, 72});
  // The centre lies 30 in from the corner while half the button is 36, so it stands 6 past the
  // banner on both sides.
  close.setPosition({kBanner.x / 2 - 30, kBanner.y / 2 - 30});
  auto& disc = close.add<platform::Image>("disc", nullptr, platform::Color::rgba8(0, 0, 0, 120));
  disc.setSize({64, 64});
  disc.setCornerRadius(32);
  // Our own cross under the service's picture, so the button reads before it comes.
  auto& cross = ui::MakePicture(close, "cross", "ui/icon_close", {34, 34});
  cross.setOpacity(0.85f);
  _closeImg = &close.add<IMGLoader>("closeImg", promotions::kOfferCloseBox);
  _closeImg->placeSpinner({0, 0}, 58);
  close.setOnClick([this] { OnOfferUIClick("close"); });
  setOnBack([this] { OnOfferUIClick("close"); });

  if (_detail._offerMainTex) {
    _offerBannerImg->LoadedImage(_detail._offerMainTex);
  } else {
    _offerBannerImg->LoadIMG(_detail.background_image, PromotionPictures());
  }
  if (_detail._closeTex) {
    _closeImg->LoadedImage(_detail._closeTex);
  } else {
    _closeImg->LoadIMG(_detail.close_button, PromotionPictures());
  }

  // Its own opening: the whole popup fades in while the body grows a little.
  setOpacity(0);
  // The start values are set before the tweens exist, so the popup is not seen at full size and
  // opacity before their first step.
  body.setScale(0.85f);
  tween(platform::valueTween<float>(0, 1, [this](float a) { setOpacity(a); }, kOpenSeconds, platform::Ease::OutExpo));
  tween(platform::valueTween<float>(0.85f, 1, [this](float s) { _rect->setScale(s); }, kOpenSeconds,
                                    platform::Ease::OutBack));
  // This comes after the opening tweens. For an offer that has already ended it calls FadeOut at
  // once, whose cancelAll must find those tweens to stop them.
  closeWhenOfferEnds();
}

double OfferEndWait(const OfferDetail& offer) {
  constexpr int64_t kRecheckSeconds = 24 * 60 * 60;
  // Without a purchase service the full day is returned, so the popup is not closed for want of an
  // answer. With one, three days left (259200 s) become 86400, and -5 becomes 0.
  const int64_t left = InAppPurchase::Inst ? InAppPurchase::Inst->secondsUntilOfferEnds(offer) : kRecheckSeconds;
  return static_cast<double>(std::clamp<int64_t>(left, 0, kRecheckSeconds));
}

// Calls itself through the timer until no time is left. With 30 hours to go it waits 24, then 6,
// then finds 0 and fades out.
void OfferUI::closeWhenOfferEnds() {
  if (const double wait = OfferEndWait(_detail); wait > 0) {
    after(wait, [this] { closeWhenOfferEnds(); }, platform::TimeKind::Real, "offerEnds");
  } else {
    FadeOut();
  }
}

OfferUI::~OfferUI() {
  // Another popup may have taken Inst since, and its pointer must survive this destructor.
  if (Inst == this) Inst = nullptr;
}

void OfferUI::OnOfferUIClick(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (name == "offer") {
    if (!gs.internetAvail()) {
      gs.ShowToastMsg("Please check your internet connection!", 2);
      return;
    }
    // Turned on before the check, because RunOfferCheck only ever turns it off.
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    checkOfferURL();
  } else if (name == "close") {
    FadeOut();
  }
}

void OfferUI::checkOfferURL() { RunOfferCheck(scene(), _detail); }

void OfferUI::FadeOut() {
  // A tap on close and the end of the offer can both arrive. The second must not restart the fade
  // or schedule another destroy.
  if (fading_) return;
  fading_ = true;
  // Stops the opening fade first, as it would go on writing the opacity against the closing one.
  // The new fade starts from the present opacity, so closing halfway through the opening does not
  // jump.
  cancelAll();
  tween(platform::valueTween<float>(opacity(), 0, [this](float a) { setOpacity(a); }, kFadeOutSeconds,
                                    platform::Ease::OutExpo));
  after(kFadeOutSeconds, [this] { destroy(); }, platform::TimeKind::Real, "close");
}

void RunOfferCheck(platform::Scene& scene, const OfferDetail& offer) {
  auto hideWaiting = [] {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(false);
  };
  auto* purchases = InAppPurchase::Inst;
  if (!purchases || !purchases->offerOnSale(offer)) {
    hideWaiting();
    return;
  }
  // The asker may be gone by the answer: only the scene and the offer's terms are kept.
  OfferDetail terms;
  // Just these five fields are copied, so a check under way does not hold on to the offer's
  // pictures. PurchasePack gets this same copy.
  terms.chips = offer.chips;
  terms.sku_id = offer.sku_id;
  terms.offer_id = offer.offer_id;
  terms.sku_index = offer.sku_index;
  terms.expirydate = offer.expirydate;
  purchases->checkOffer(offer.offer_id, [&scene, terms, hideWaiting](OfferCheckResult r) {
    // The expiry is looked at again when the answer comes, since time passed while waiting. With 0
    // seconds left a Valid answer takes the Expired branch below.
    if (r == OfferCheckResult::Valid && InAppPurchase::Inst && InAppPurchase::Inst->secondsUntilOfferEnds(terms) <= 0)
      r = OfferCheckResult::Expired;
    switch (r) {
      case OfferCheckResult::Valid:
        // The purchase credits the offer it was started for, whatever shows when it is paid.
        if (InAppPurchase::Inst) InAppPurchase::Inst->PurchasePack(terms.sku_index, terms);
        break;
      case OfferCheckResult::Expired:
        hideWaiting();
        ShowAlert(PopupParent(scene), "Oooppss!", "Offer expired! Please try after some times.");
        break;
      case OfferCheckResult::Failed:
        hideWaiting();
        break;
    }
  });
}
