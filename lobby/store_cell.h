// StoreCell: one chip pack on the chip store, a row the player taps to buy
// (named "pack1".."pack5"). It shows the chips ("#,0"), the local price and,
// when the promotions service has an offer on the pack, the "offer" badge and
// the offer's chips in a taller row (95 instead of 80).
//
// Buying (OnBuyBtnClick): sound 0; offline -> the toast "Please check your
// internet connection!"; otherwise the waiting indicator, then with an offer
// the promotions service's offer check (valid -> PurchasePack, expired -> the
// "Oooppss!" alert, no answer -> the indicator hidden), without one
// PurchasePack at once.
//
// An offer shows until its expiry date on the game's clock: at that moment
// the cell goes back to the pack alone (row, chips and purchase) and tells
// onOfferEnded, so the store can lay its rows out again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/text.h"
#include "state/offer_records.h"

class StoreCell : public platform::Button {
 public:
  static constexpr float kWidth = 860;
  static constexpr float kHeight = 80;
  static constexpr float kOfferHeight = 95;
  // The offer's badge sits on the row's top edge and reaches this far above
  // it: less than the gap between rows, so it never covers the row above.
  static constexpr float kBadgeOverhang = 7;

  // A cell for pack `skuIndex` (1..5); the offer is applied by ChipsStoreScript.
  StoreCell(platform::Scene& scene, int32_t skuIndex);

  void OnBuyBtnClick();
  // Shows the badge and the offer's chips, in the taller row.
  void ShowOffer(const OfferDetail& offer);
  // Back to the pack alone, in the shorter row.
  void HideOffer();
  bool offerShown() const;
  // The chips a purchase from this cell credits: the offer's when its badge shows.
  int64_t chips() const;
  void SetPrice(const std::string& price);
  void SetActualChips(int64_t chips);

  platform::Text* amountLabel = nullptr;
  platform::Text* ExpiryTime = nullptr;  // layout only
  platform::Element* _offerTag = nullptr;
  OfferDetail _detail;
  platform::Text* priceLabel = nullptr;
  int32_t _skuIndex = 0;
  std::string _skuName;
  int64_t actualChips = 0;
  std::string _offerCheckURL;
  std::function<void()> onOfferEnded;

 private:
  void layout();
  void endOfferWhenDue();

  platform::Element* art_ = nullptr;
  platform::Image* rim_ = nullptr;
  platform::Element* panel_ = nullptr;
  platform::Element* badge_ = nullptr;
  platform::Text* caption_ = nullptr;
  platform::Text* was_ = nullptr;
  platform::Element* buy_ = nullptr;
};

// "#,0": the chips as every digit, grouped by thousands.
std::string StoreAmountText(int64_t chips);
