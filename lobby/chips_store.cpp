/*
 * Builds the chip store popup and decides what each row offers for sale. StorePackViews joins the
 * layout prices, the purchase service's chips and local prices, and the offers held by GS into
 * five plain views; buildCells turns these into cells, and layoutCells stacks them in the scroll
 * content. The flag isAnim is shared between holdAtTop, which runs at frame end, and
 * onAnimCompleted, which ends the holding. A cell whose offer ends calls back into layoutCells, so
 * rows are placed again without reading the prices anew.
 */
#include "lobby/chips_store.h"

#include "lobby/dashboard.h"
#include "lobby/store_cell.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "services/in_app_purchase.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

ChipsStoreScript* ChipsStoreScript::Inst = nullptr;

namespace {

constexpr float kGap = ChipsStoreScript::kRowGap;
// An offer's badge keeps clear of the row above it.
static_assert(StoreCell::kBadgeOverhang + 2 <= kGap);
// The view is 20 wider than a cell, which leaves 10 free on either side of a centred row.
constexpr Vec2 kViewSize{StoreCell::kWidth + 20, 500};

// The lobby's special-offer draw, once the lobby has one.
template <class Lobby>
void specialOfferDraw(Lobby& lobby) {
  // The check sits in a template so that the branch is dropped at compile time for a Lobby type
  // without CheckSpecialOffer; in a plain function the call would have to compile either way.
  if constexpr (requires { lobby.CheckSpecialOffer(); }) {
    lobby.CheckSpecialOffer();
  }
}

}  // namespace

const std::string& StoreLayoutPrice(size_t i) {
  static const std::array<std::string, 5> kPrices = {"$0.99", "$2.99", "$6.99", "$14.99", "$29.99"};
  // The index wraps: 5 gives the price of index 0 again instead of reading past the array.
  return kPrices[i % kPrices.size()];
}

// Without a purchase service each view keeps its layout price, zero chips and no offer. The offer
// pointers point into GS::Inst->offerDetail, so a view must not be used after that list has
// changed.
std::array<StorePackView, 5> StorePackViews() {
  std::array<StorePackView, 5> views;
  auto* purchases = InAppPurchase::Inst;
  for (size_t i = 0; i < views.size(); ++i) {
    auto& v = views[i];
    v.price = StoreLayoutPrice(i);
    if (!purchases) continue;
    v.actualChips = purchases->Zu_Amounts[i];
    // Pack numbers start at 1 while views start at 0, hence i + 1 here and in the offer match
    // below. A null local price leaves the layout's price standing.
    if (const auto* price = purchases->localPrice(purchases->fennickquenzaSkuDetails[i + 1])) v.price = *price;
    // Only an offer that can be checked and sold is shown.
    for (const auto& offer : GS::Inst->offerDetail)
      if (offer.sku_index == static_cast<int32_t>(i + 1) && purchases->offerOnSale(offer)) v.offer = &offer;
    v.chips = v.offer ? v.offer->chips : v.actualChips;
  }
  return views;
}

ChipsStoreScript::ChipsStoreScript(platform::Scene& scene) : PopupScreen(scene, "ChipsStoreScript", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Chip Store", 380);
  ui::MakeCornerClose(body, "close").setOnClick([this] {
    GS::Inst->PlaySFX(0);
    onCloseScreen();
  });
  auto& hint = ui::MakeLabel(body, "Chips are added to your account as soon as the store confirms your payment.", 17,
                             pal::kMuted);
  hint.setSize({kBody.x - 80, 24});
  hint.setPosition({0, -kBody.y / 2 + 34});

  view = &body.add<platform::ScrollView>("container");
  view->setSize(kViewSize);
  view->setPosition({0, -16});
  view->setHorizontal(false);
  view->setVertical(true);
  container = &view->content();
  buildCells();
  setOnBack([this] {
    GS::Inst->PlaySFX(0);
    onCloseScreen();
  });
  // Until the opening ends the list stays at its top, whatever a drag did.
  atFrameEnd([this] { holdAtTop(); }, "holdAtTop");
}

ChipsStoreScript::~ChipsStoreScript() {
  // A store made later may already have taken Inst, and this one must not clear it.
  if (Inst == this) Inst = nullptr;
}

void ChipsStoreScript::buildCells() {
  const auto views = StorePackViews();
  for (size_t i = 0; i < views.size(); ++i) {
    auto& cell = container->add<StoreCell>(static_cast<int32_t>(i + 1));
    cell.SetActualChips(views[i].actualChips);
    cell.SetPrice(views[i].price);
    if (views[i].offer) cell.ShowOffer(*views[i].offer);
    if (GS::Inst) cell._offerCheckURL = GS::Inst->config().offerCheckURL;
    cell.onOfferEnded = [this] { layoutCells(); };
    _cellList.push_back(&cell);
  }
  layoutCells();
  holdAtTop();
}

// Places the rows from the top down, each centred on its own height. With five cells 100 high the
// content is 500 + 4 * 10 + 20 = 560, y starts at 280 - 16 = 264, and the centres fall at 214,
// 104, -6, -116 and -226. That leaves 16 above the first row and 4 below the last.
void ChipsStoreScript::layoutCells() {
  float height = 0;
  for (size_t i = 0; i < _cellList.size(); ++i) height += _cellList[i]->size().y + (i ? kGap : 0);
  // Some air above the first row so an offer's badge shows whole.
  height += 20;
  // The content is never shorter than the view, so a short list still starts at the view's top
  // edge.
  container->setSize({kViewSize.x, std::max(height, kViewSize.y)});
  float y = container->size().y / 2 - 16;
  for (auto* cell : _cellList) {
    y -= cell->size().y / 2;
    cell->setPosition({0, y});
    y -= cell->size().y / 2 + kGap;
  }
}

void ChipsStoreScript::holdAtTop() {
  if (!isAnim) return;
  view->setNormalizedPosition({0, 0});
}

void ChipsStoreScript::onAnimCompleted() {
  isAnim = false;
  cancel("holdAtTop");
}

void ChipsStoreScript::CloseScreen() {
  PopupScreen::CloseScreen();
  const int32_t draw = GS::Inst->host().random.intRange(0, 100);
  // Draws 31 to 99 pass, 69 of the 100 values. After the base call, which destroys the store, this
  // code reads globals and a static constant but no member of the store.
  if (draw > kOfferDrawAbove && Dashboard::Inst && !Dashboard::Inst->destroyed()) specialOfferDraw(*Dashboard::Inst);
}

// The three arrays run in cell order, so one index describes one pack; a cell without an offer
// puts null in "offers" to keep them aligned.
platform::Json ChipsStoreScript::stateJson() const {
  platform::Json prices = platform::Json::array(), amounts = platform::Json::array(), offers = platform::Json::array();
  for (const auto* cell : _cellList) {
    prices.push_back(cell->priceLabel->text());
    amounts.push_back(cell->chips());
    offers.push_back(cell->offerShown() ? platform::Json(cell->_detail.offer_id) : platform::Json());
  }
  return {{"open", true}, {"prices", prices}, {"amounts", amounts}, {"offers", offers}};
}
