// The special-offer popup, opened by the lobby's offer draw for
// GS.offerDetail[GS.specialOffer()]: the offer's banner and close-button
// pictures (shown at once when they came before, downloaded with a spinner
// otherwise), the offer's chips and the "buyOffer" button. Buying checks with
// the promotions service that the offer still holds first (see
// checkOfferURL); the popup stays open meanwhile, and the purchase it starts
// credits the offer's chips. "close" (and the back key) fades
// it out; it is gone 0.5 s of real time later. Sends "Offers" when it opens.
// The offer is on show until its expiry date on the game's clock: at that
// moment the popup fades out as if closed.
#pragma once

#include <string>

#include "platform/text.h"
#include "screens/img_loader.h"
#include "screens/ui_kit.h"
#include "services/promotions.h"
#include "state/offer_records.h"

class OfferUI : public ui::PopupScreen {
 public:
  static OfferUI* Inst;
  static constexpr double kOpenSeconds = 0.4;
  static constexpr double kFadeOutSeconds = 0.5;
  static constexpr platform::Vec2 kBanner = promotions::kOfferBannerBox;

  explicit OfferUI(platform::Scene& scene);
  ~OfferUI() override;

  void OnOfferUIClick(const std::string& name);
  void checkOfferURL();

  IMGLoader* _offerBannerImg = nullptr;
  IMGLoader* _closeImg = nullptr;
  OfferDetail _detail;
  std::string _offerCheckURL;

 private:
  void FadeOut();
  void closeWhenOfferEnds();

  platform::Text* chips_ = nullptr;
  bool fading_ = false;
};

// The offer check before buying `offer`, for the offer popup and the chip
// store, through the purchase service's check: the waiting indicator must be
// on already. Valid -> the purchase of the offer's pack starts for the offer's
// chips (the indicator stays up until it ends); expired -> the indicator goes
// and the "Oooppss!" alert opens under the lobby (or the match screen); no
// answer (or no check, or an offer not on sale) -> the indicator goes, nothing else.
// An offer that reached its expiry date while the check was on its way is
// expired, whatever the service said.
void RunOfferCheck(platform::Scene& scene, const OfferDetail& offer);

// How long a shown offer waits before looking again whether it has ended: its
// time left, at most a day (the timer and the game's clock may part by a
// frame, so the end is checked again when due); 0 once it has ended.
double OfferEndWait(const OfferDetail& offer);
