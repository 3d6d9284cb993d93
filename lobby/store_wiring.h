// The chip store's place among the screens: the store popup template
// (GS.ChipsStorePrefeb), what the purchase service needs of the screens
// (waiting indicator, alerts, the lobby's refresh),
// the local store's purchase sheet, and the script state of both.
#pragma once

#include "platform/json.h"

class GS;
class InAppPurchase;
namespace billing {
class LocalStore;
}
namespace platform {
class Scene;
}

void WireChipStore(GS& gs, InAppPurchase& purchases, billing::LocalStore* localStore, platform::Scene& scene);

// "store": {"open", "prices", "amounts", "offers"} per cell (as a store opened now would show them when closed).
platform::Json StoreStateJson();
// "purchase": {"processing", "granted" (tokens in the ledger), "sheet" (the purchase sheet is up)}.
platform::Json PurchaseStateJson();
// Both, into the script's state.
void AddStoreState(platform::Json& state);
