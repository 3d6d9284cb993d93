/*
 * Draws one chip pack as a tappable row and starts its purchase. Whether _offerTag is active is
 * the switch between the plain and the offer state: offerShown() reads it, and chips(), layout()
 * and OnBuyBtnClick() follow from that. ShowOffer and HideOffer therefore flip the tag before they
 * rewrite the amount and call layout(). A timer named "offerEnds" brings an offer down when it
 * runs out, and onOfferEnded is called after that.
 */
#include "lobby/store_cell.h"

#include <algorithm>

#include "lobby/offer_ui.h"
#include "platform/scene.h"
#include "screens/preloader.h"
#include "screens/ui_kit.h"
#include "services/in_app_purchase.h"
#include "state/format_number.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

constexpr float kBadgeHeight = 30;

// The chip art grows with the pack.
constexpr float kArtSize[] = {50, 58, 64, 70, 76};

void waitingOff() {
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(false);
}

}  // namespace

std::string StoreAmountText(int64_t chips) { return FormatGrouped(chips); }

StoreCell::StoreCell(platform::Scene& scene, int32_t skuIndex) : Button(scene, "pack" + std::to_string(skuIndex)) {
  _skuIndex = skuIndex;
  // The list is indexed by skuIndex itself, while the art sizes below use skuIndex - 1. Without
  // the service, or with an index outside the list, _skuName stays empty.
  if (InAppPurchase::Inst && skuIndex >= 0 &&
      static_cast<size_t>(skuIndex) < InAppPurchase::Inst->fennickquenzaSkuDetails.size())
    _skuName = InAppPurchase::Inst->fennickquenzaSkuDetails[static_cast<size_t>(skuIndex)];
  setSize({kWidth, kHeight});
  setPressedLook(false);

  rim_ = &add<platform::Image>("rim", nullptr, pal::kGoldDeep);
  rim_->setCornerRadius(20);
  panel_ = &ui::MakePanel(*this, "panel", {kWidth, kHeight}, ui::PanelStyle::Dark);
  art_ = &add<platform::Element>("art");
  const float artSize = kArtSize[std::clamp(skuIndex - 1, 0, 4)];
  ui::MakePicture(*art_, "chips", skuIndex <= 1 ? "ui/coin" : "ui/chip_stack", {artSize, artSize});

  amountLabel = &ui::MakeLabel(*this, "0", 34, pal::kGold, true);
  amountLabel->setName("_Amount");
  amountLabel->setAlign(platform::TextAlign::Left);
  amountLabel->setSize({300, 40});
  caption_ = &ui::MakeLabel(*this, "CHIPS", 16, pal::kMuted, true);
  caption_->setAlign(platform::TextAlign::Left);
  caption_->setSize({200, 20});

  _offerTag = &add<platform::Element>("_offerTag");
  badge_ = &_offerTag->add<platform::Element>("badge");
  auto& tag = badge_->add<platform::Image>("ribbon", nullptr, pal::kRed);
  tag.setSize({160, kBadgeHeight});
  tag.setCornerRadius(15);
  auto& tagText = ui::MakeLabel(*badge_, "SPECIAL OFFER", 16, pal::kWhite, true);
  tagText.setSize({160, kBadgeHeight});
  was_ = &ui::MakeLabel(*_offerTag, "", 17, pal::kMuted);
  was_->setName("was");
  was_->setAlign(platform::TextAlign::Left);
  was_->setSize({220, 24});
  _offerTag->setActive(false);

  ExpiryTime = &ui::MakeLabel(*this, "", 16, pal::kMuted);
  ExpiryTime->setName("ExpiryTime");
  ExpiryTime->setActive(false);

  auto& buy = ui::MakeButton(*this, "buy", "", ui::ButtonStyle::Green, {190, 58});
  // The whole row is the button, so the inner one takes no presses and only looks like one; its
  // label carries the price.
  buy.setAcceptsPointer(false);
  buy.setPressedLook(false);
  buy_ = &buy;
  priceLabel = ui::ButtonLabel(buy);
  priceLabel->setName("_Price");

  setOnClick([this] { OnBuyBtnClick(); });
  layout();
}

void StoreCell::layout() {
  const float h = size().y;
  // A gold rim marks the offer's row.
  rim_->setActive(offerShown());
  rim_->setSize({kWidth + 6, h + 6});
  panel_->setSize({kWidth, h});
  if (auto* frame = panel_->find("frame")) frame->setSize(Vec2{kWidth, h} * 2);
  const float left = -kWidth / 2;
  art_->setPosition({left + 62, 0});
  // The labels are left-aligned in rects centred on these points.
  amountLabel->setPosition({left + 120 + 150, offerShown() ? 4.0f : 9.0f});
  caption_->setPosition({left + 120 + 100, offerShown() ? -24.0f : -20.0f});
  // Puts the badge's top kBadgeOverhang above the row: at height 95 the centre is 47.5 + 7 - 15 =
  // 39.5, so the top is at 54.5.
  badge_->setPosition({left + 120 + 80, h / 2 + kBadgeOverhang - kBadgeHeight / 2});
  was_->setPosition({left + 200 + 110, -24});
  buy_->setPosition({kWidth / 2 - 120, 0});
}

bool StoreCell::offerShown() const { return _offerTag->active(); }

int64_t StoreCell::chips() const { return offerShown() ? _detail.chips : actualChips; }

void StoreCell::SetPrice(const std::string& price) { priceLabel->setText(price); }

void StoreCell::SetActualChips(int64_t chips) {
  actualChips = chips;
  // this-> is needed because the parameter hides the method. While an offer shows, the large
  // figure stays the offer's and only the "was" text takes the new amount.
  amountLabel->setText(StoreAmountText(this->chips()));
  was_->setText("was " + StoreAmountText(actualChips));
}

void StoreCell::ShowOffer(const OfferDetail& offer) {
  setSize({size().x, kOfferHeight});
  _detail = offer;
  _offerTag->setActive(true);
  amountLabel->setText(StoreAmountText(chips()));
  was_->setText("was " + StoreAmountText(actualChips));
  layout();
  // An offer that has already run out is taken down again within this call, and onOfferEnded runs
  // before ShowOffer returns.
  endOfferWhenDue();
}

void StoreCell::HideOffer() {
  cancel("offerEnds");
  if (!offerShown()) return;
  setSize({size().x, kHeight});
  _detail = OfferDetail{};
  _offerTag->setActive(false);
  amountLabel->setText(StoreAmountText(chips()));
  layout();
}

// Checks the remaining time again when the timer fires: if some is left, it waits for that too.
// The row is put back before onOfferEnded, so the listener finds it at its plain height.
void StoreCell::endOfferWhenDue() {
  if (const double wait = OfferEndWait(_detail); wait > 0) {
    after(wait, [this] { endOfferWhenDue(); }, platform::TimeKind::Real, "offerEnds");
    return;
  }
  HideOffer();
  if (onOfferEnded) onOfferEnded();
}

void StoreCell::OnBuyBtnClick() {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (!gs.internetAvail()) {
    gs.ShowToastMsg("Please check your internet connection!", 2);
    return;
  }
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
  auto* purchases = InAppPurchase::Inst;
  if (!purchases) {
    // The indicator is already on, and without a purchase service no purchase would follow to turn
    // it off.
    waitingOff();
    return;
  }
  if (offerShown()) {
    RunOfferCheck(scene(), _detail);
    return;
  }
  purchases->PurchasePack(_skuIndex);
}
