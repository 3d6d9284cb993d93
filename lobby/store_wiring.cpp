/*
 * Connects the purchase service and GS to the screens that show their results, and reports the
 * store's state as JSON. WireChipStore installs callbacks that look up the current screen when
 * they run, so screens built later are found. The alert callback holds gs by reference, so gs must
 * outlive it. AddStoreState puts the store and purchase reports into the caller's object.
 */
#include "lobby/store_wiring.h"

#include "lobby/chips_store.h"
#include "lobby/dashboard.h"
#include "lobby/purchase_sheet.h"
#include "match/playing_script.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "services/billing/local_store.h"
#include "services/in_app_purchase.h"
#include "state/gs.h"

namespace {

constexpr double kAlertRetrySeconds = 0.25;

// The lobby's root, else the match screen's; null between screens (the splash).
platform::Element* alertParent() {
  // Inst can still point at a screen already destroyed, so both conditions are tested.
  if (Dashboard::Inst && !Dashboard::Inst->destroyed()) return Dashboard::Inst->dashboardPrefebUI;
  if (PlayingScript::Inst && !PlayingScript::Inst->destroyed()) return PlayingScript::Inst->PlayingPrefebParent;
  return nullptr;
}

// A purchase settled during the splash (one left from an earlier run) is
// announced once the lobby is there, not on a screen about to go.
void showPurchaseAlert(GS& gs, const std::string& title, const std::string& msg) {
  if (auto* parent = alertParent()) {
    ShowAlert(*parent, title, msg);
    return;
  }
  // Tries again every quarter second until a parent turns up. The lambda copies title and msg,
  // since the caller's strings may be gone by then.
  gs.after(kAlertRetrySeconds, [&gs, title, msg] { showPurchaseAlert(gs, title, msg); }, platform::TimeKind::Real,
           "purchaseAlert");
}

ChipsStoreScript* openStore() {
  auto* store = ChipsStoreScript::Inst;
  return store && !store->destroyed() ? store : nullptr;
}

}  // namespace

void WireChipStore(GS& gs, InAppPurchase& purchases, billing::LocalStore* localStore, platform::Scene& scene) {
  gs.ChipsStorePrefeb = [](platform::Element& parent) -> platform::Element& {
    auto& store = parent.add<ChipsStoreScript>();
    store.open();
    return store;
  };
  auto& screens = purchases.screens;
  screens.waiting = [](bool on) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(on);
  };
  screens.alert = [&gs](const std::string& title, const std::string& msg) { showPurchaseAlert(gs, title, msg); };
  screens.lobbyRefresh = [] {
    if (Dashboard::Inst && !Dashboard::Inst->destroyed()) Dashboard::Inst->SetDashBoardData();
  };
  // localStore may be null, and then no sheet presenter is set.
  if (localStore) localStore->setSheetPresenter(MakeSheetPresenter(scene));
}

platform::Json StoreStateJson() {
  if (auto* store = openStore()) return store->stateJson();
  // With the store closed, three lists are built from the pack views, one entry per pack in the
  // same order; a pack without an offer adds null, which keeps the lists aligned.
  platform::Json prices = platform::Json::array(), amounts = platform::Json::array(), offers = platform::Json::array();
  for (const auto& view : StorePackViews()) {
    prices.push_back(view.price);
    amounts.push_back(view.chips);
    offers.push_back(view.offer ? platform::Json(view.offer->offer_id) : platform::Json());
  }
  return {{"open", false}, {"prices", prices}, {"amounts", amounts}, {"offers", offers}};
}

platform::Json PurchaseStateJson() {
  const auto* purchases = InAppPurchase::Inst;
  return {{"processing", purchases && purchases->_processingPayment},
          {"granted", purchases ? purchases->grantedCount() : 0},
          {"sheet", PurchaseSheet::Inst != nullptr && !PurchaseSheet::Inst->destroyed()}};
}

void AddStoreState(platform::Json& state) {
  state["store"] = StoreStateJson();
  state["purchase"] = PurchaseStateJson();
}
