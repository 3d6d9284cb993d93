#include "services/in_app_purchase.h"

#include <algorithm>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "services/billing/rsa_signature.h"
#include "state/gs.h"

InAppPurchase* InAppPurchase::Inst = nullptr;

namespace {

constexpr int kPurchased = 0;
// A ledger of this many tokens is a few kilobytes: a lifetime of purchases.
constexpr size_t kMaxLedger = 10000;

}  // namespace

InAppPurchase::InAppPurchase(GS& gs, billing::BillingService& billing, KeySource publicKey)
    : gs_(gs), billing_(billing), keySource_(std::move(publicKey)) {
  Inst = this;
  Zu_Amounts = gs.config().Zu_Amounts;
  fennickquenzaSkuDetails = {""};
  for (int k = 1; k <= kPacks; ++k) fennickquenzaSkuDetails.push_back("fennickquenzapack" + std::to_string(k));
  loadLedger();
  const std::string& configured = gs.config().billingPublicKey;
  if (!configured.empty() && !billing::IsRsaPublicKey(configured))
    gs_.host().log.error("billing: billingPublicKey is not an RSA public key; every purchase will fail");

  billing::BillingListener listener;
  listener.billingSupported = [this] { _OnBillingSupported(); };
  listener.billingNotSupported = [this](const std::string& e) { _OnBillingNotSupported(e); };
  listener.queryInventorySucceeded = [this](const billing::Inventory& i) { _MyQueryInventorySucceeded(i); };
  listener.queryInventoryFailed = [this](const std::string& e) { _OnQueryInventoryFailed(e); };
  listener.purchaseSucceeded = [this](const billing::Purchase& p) { _OnPurchaseSucceded(p); };
  listener.purchaseFailed = [this](int code, const std::string& e) { _OnPurchaseFailed(code, e); };
  listener.consumePurchaseSucceeded = [this](const billing::Purchase& p) { _OnConsumePurchaseSucceeded(p); };
  listener.consumePurchaseFailed = [this](const std::string& e) { _OnConsumePurchaseFailed(e); };
  billing_.setListener(std::move(listener));

  for (int k = 1; k <= kPacks; ++k) {
    const auto& sku = fennickquenzaSkuDetails[static_cast<size_t>(k)];
    billing_.mapSku(sku, billing::kGooglePlay, sku);
    billing_.mapSku(sku, billing::kAppleAppStore, sku);
  }
  billing::BillingOptions options;
  options.verifyMode = billing::VerificationMode::VerifyEveryPurchase;
  options.preferInstallingStore = true;
  options.storeKeys[billing::kGooglePlay] = configured;
  billing_.init(options);
}

InAppPurchase::~InAppPurchase() {
  billing_.clearListener();
  if (Inst == this) Inst = nullptr;
}

void InAppPurchase::loadLedger() {
  auto& prefs = gs_.host().prefs;
  ledger_.clear();
  if (!prefs.hasKey(kLedgerKey)) return;
  const auto json = platform::parseJson(prefs.getString(kLedgerKey));
  if (!json || !json->is_array()) {
    // Keep the text: it is what stands between a replayed purchase and a second grant.
    gs_.host().log.error(std::string("billing: the stored ") + kLedgerKey + " is not a list; kept as " + kLedgerKey +
                         ".damaged");
    prefs.setString(std::string(kLedgerKey) + ".damaged", prefs.getString(kLedgerKey));
    return;
  }
  for (const auto& token : *json)
    if (token.is_string()) ledger_.push_back(token.get<std::string>());
}

bool InAppPurchase::granted(const std::string& token) const {
  return std::find(ledger_.begin(), ledger_.end(), token) != ledger_.end();
}

int InAppPurchase::packIndex(const std::string& sku) const {
  for (int k = 1; k <= kPacks; ++k)
    if (fennickquenzaSkuDetails[static_cast<size_t>(k)] == sku) return k;
  return -1;
}

const std::string* InAppPurchase::localPrice(const std::string& sku) const {
  for (const auto& d : LocalizeSKU)
    if (d._sku == sku) return &d._price;
  return nullptr;
}

void InAppPurchase::waiting(bool on) {
  if (screens.waiting) screens.waiting(on);
}

void InAppPurchase::PurchasePack(int Packid) {
  if (_processingPayment) {
    gs_.ShowToastMsg("Pending process is in running !", 2);
    return;
  }
  if (Packid < 1 || Packid > kPacks) {
    waiting(false);
    return;
  }
  waiting(true);
  _processingPayment = true;
  buying_ = fennickquenzaSkuDetails[static_cast<size_t>(Packid)];
  billing_.purchaseProduct(fennickquenzaSkuDetails[static_cast<size_t>(Packid)], "");
}

void InAppPurchase::_OnBillingSupported() {
  billing_.queryInventory({fennickquenzaSkuDetails.begin() + 1, fennickquenzaSkuDetails.end()});
}

void InAppPurchase::_OnBillingNotSupported(const std::string& error) {
  gs_.host().log.warn("billing not supported: " + error);
}

void InAppPurchase::_MyQueryInventorySucceeded(const billing::Inventory& inventory) {
  LocalizeSKU.clear();
  for (int k = 1; k <= kPacks; ++k) {
    const auto& sku = fennickquenzaSkuDetails[static_cast<size_t>(k)];
    if (const auto it = inventory.details.find(sku); it != inventory.details.end())
      LocalizeSKU.push_back({sku, it->second.price});
  }
  // Purchases paid for in an earlier run and never consumed, pack by pack.
  for (int k = 1; k <= kPacks; ++k) {
    for (const auto& purchase : inventory.purchases) {
      std::string why;
      const auto v = verify(purchase, why);
      if (!v) {
        gs_.host().log.error("billing: an owned purchase was rejected: " + why);
        continue;
      }
      if (packIndex(v->productId) != k || v->state != kPurchased) continue;
      if (granted(v->token)) {
        gs_.host().log.info("billing: " + v->productId + " was credited before; consuming it only");
        billing_.consumeProduct(purchase);
        continue;
      }
      settle(purchase, true);
    }
  }
}

void InAppPurchase::_OnQueryInventoryFailed(const std::string& error) {
  gs_.host().log.warn("billing inventory query failed: " + error);
}

const std::string& InAppPurchase::publicKey() {
  if (!publicKey_) publicKey_ = keySource_ ? keySource_() : std::string();
  return *publicKey_;
}

std::optional<InAppPurchase::Verified> InAppPurchase::verify(const billing::Purchase& purchase, std::string& why) {
  const auto result = billing::VerifySha1Rsa(publicKey(), purchase.originalJson, purchase.signature);
  if (result != billing::Verification::Valid) {
    why = billing::VerificationText(result);
    return std::nullopt;
  }
  // Only the signed text counts: the fields beside it are the store's notes.
  const auto json = platform::parseJson(purchase.originalJson);
  Verified v;
  v.state = -1;
  if (json) {
    platform::getField(*json, "productId", v.productId);
    platform::getField(*json, "purchaseToken", v.token);
    platform::getField(*json, "purchaseState", v.state);
  }
  if (v.token.empty() || v.state < 0) {
    why = "the signed purchase has no token or state";
    return std::nullopt;
  }
  if (packIndex(v.productId) < 0) {
    why = "the signed purchase is not of a chip pack: " + v.productId.substr(0, 64);
    return std::nullopt;
  }
  return v;
}

int64_t InAppPurchase::chosenChips(const std::string& sku) {
  if (screens.offerPopupChips) {
    if (const auto chips = screens.offerPopupChips()) _purchaseAmount = *chips;
  }
  if (screens.storeCellChips) {
    if (const auto chips = screens.storeCellChips(sku)) _purchaseAmount = *chips;
  }
  if (_purchaseAmount <= 0) _purchaseAmount = Zu_Amounts[static_cast<size_t>(packIndex(sku) - 1)];
  return _purchaseAmount;
}

bool InAppPurchase::grant(const Verified& purchase, int64_t chips) {
  auto& prefs = gs_.host().prefs;
  const auto ledgerBefore = ledger_;
  const bool hadLedger = prefs.hasKey(kLedgerKey);
  const std::string storedBefore = prefs.getString(kLedgerKey);

  ledger_.push_back(purchase.token);
  if (ledger_.size() > kMaxLedger) ledger_.erase(ledger_.begin());
  platform::Json list = platform::Json::array();
  for (const auto& t : ledger_) list.push_back(t);
  prefs.setString(kLedgerKey, platform::toText(list));
  // The chips and the token reach the disk in the same atomic write.
  if (gs_.wallet().change(chips, ChipReason::Purchase)) return true;

  // Not on disk (the wallet undid the chips): undo the token, and leave the
  // purchase owned at the store so a later start credits it.
  ledger_ = ledgerBefore;
  if (hadLedger) {
    prefs.setString(kLedgerKey, storedBefore);
  } else {
    prefs.deleteKey(kLedgerKey);
  }
  gs_.host().log.error("billing: the credit of " + purchase.productId + " could not be saved; it stays owned at the store");
  return false;
}

void InAppPurchase::settle(const billing::Purchase& purchase, bool fromInventory) {
  std::string why;
  const auto v = verify(purchase, why);
  if (!v) return;
  const int k = packIndex(v->productId);
  const int64_t chips = fromInventory ? Zu_Amounts[static_cast<size_t>(k - 1)] : chosenChips(v->productId);
  _purchaseAmount = 0;
  const bool saved = grant(*v, chips);
  if (!fromInventory) {
    gs_.ShowToastMsg(saved ? "Your purchase was successfull." : "Your purchase was failed", 2);
    // A paid-later purchase may arrive while another one is being bought: that one goes on.
    if (_processingPayment && buying_ == v->productId) {
      waiting(false);
      _processingPayment = false;
    }
  }
  if (!saved) return;
  announce_[v->token] = chips;
  billing_.consumeProduct(purchase);
}

void InAppPurchase::_OnPurchaseSucceded(const billing::Purchase& purchase) {
  std::string why;
  const auto v = verify(purchase, why);
  if (!v) {
    gs_.host().log.error("billing: purchase rejected: " + why);
    _OnPurchaseFailed(billing::kStoreError, why);
    return;
  }
  if (granted(v->token)) {
    // A replay, or a purchase credited before a crash: consume, never credit again.
    gs_.host().log.info("billing: " + v->productId + " was credited before; consuming it only");
    billing_.consumeProduct(purchase);
    return;
  }
  if (v->state != kPurchased) {
    gs_.host().log.info("billing: " + v->productId + " is pending; its chips come when it is paid");
    if (_processingPayment && buying_ == v->productId) {
      waiting(false);
      _processingPayment = false;
    }
    return;
  }
  settle(purchase, false);
}

void InAppPurchase::_OnPurchaseFailed(int errorCode, const std::string& error) {
  gs_.host().log.info("billing: purchase failed (" + std::to_string(errorCode) + "): " + error);
  waiting(false);
  gs_.ShowToastMsg("Your purchase was failed", 2);
  _processingPayment = false;
}

void InAppPurchase::_OnConsumePurchaseSucceeded(const billing::Purchase& purchase) {
  gs_.PlaySFX(2);
  waiting(false);
  std::string why;
  const auto v = verify(purchase, why);
  const auto it = v ? announce_.find(v->token) : announce_.end();
  if (it == announce_.end()) return;  // credited in an earlier run, or a replay
  const int64_t chips = it->second;
  announce_.erase(it);
  if (screens.alert)
    screens.alert("Success", "Congratulations! " + GS::FormatNumber(chips) + " chips added into your account.");
  if (screens.lobbyRefresh) screens.lobbyRefresh();
}

void InAppPurchase::_OnConsumePurchaseFailed(const std::string& error) {
  gs_.host().log.warn("billing: consume failed: " + error);
  // The chips are in the account already; the lobby shows them.
  if (screens.lobbyRefresh) screens.lobbyRefresh();
}
