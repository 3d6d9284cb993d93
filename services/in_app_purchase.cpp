/*
 * Sells the chip packs through the billing service and credits each paid one once. A purchase goes
 * from start() to askStore(), and the store's answer comes back through the listener set in the
 * constructor: verify() checks it, chipsFor() finds its amount, grant() saves it, and only then is
 * it consumed. Purchases paid for while the game was away take the same path from the inventory
 * answer. Two stored lists carry the state between runs: the started purchases say what a payment
 * is worth, the ledger says which payments were credited. Both must be written before the store is
 * told to act on them.
 */
#include "services/in_app_purchase.h"

#include <algorithm>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "services/billing/rsa_signature.h"
#include "state/format_number.h"

InAppPurchase* InAppPurchase::Inst = nullptr;

namespace {

// The one purchaseState that leads to a credit. verify() rejects a negative state, and a higher
// one is treated as still pending.
constexpr int kPurchased = 0;
// Started purchases are few (one at a time, plus those paid later); a longer
// stored list is not ours.
constexpr size_t kMaxStarted = 256;

}  // namespace

// The base class reads host.scheduler before host is moved into host_, since bases are initialised
// first. In the body, the ledger, the started purchases, the listener and the product ids are all
// in place before init(), so a billing event finds everything its handler reads.
InAppPurchase::InAppPurchase(ServiceHost host, billing::BillingService& billing, KeySource publicKey)
    : TaskOwner(host.scheduler), host_(std::move(host)), billing_(billing), keySource_(std::move(publicKey)) {
  Inst = this;
  Zu_Amounts = host_.config.Zu_Amounts;
  // The empty first entry lets a pack number index this list directly, while Zu_Amounts starts at
  // 0: pack 3 is "fennickquenzapack3" at [3] and its chips are at Zu_Amounts[2].
  fennickquenzaSkuDetails = {""};
  for (int k = 1; k <= kPacks; ++k) fennickquenzaSkuDetails.push_back("fennickquenzapack" + std::to_string(k));
  loadLedger();
  loadStarted();
  // A malformed key is logged and start-up goes on; an empty one is not logged. verify() does not
  // use this value: it takes its key from keySource_.
  const std::string& configured = host_.config.billingPublicKey;
  if (!configured.empty() && !billing::IsRsaPublicKey(configured))
    host_.log.error("billing: billingPublicKey is not an RSA public key; every purchase will fail");

  billing::BillingListener listener;
  listener.billingSupported = [this] { onBillingSupported(); };
  listener.billingNotSupported = [this](const std::string& e) { onBillingNotSupported(e); };
  listener.queryInventorySucceeded = [this](const billing::Inventory& i) { onQueryInventorySucceeded(i); };
  listener.queryInventoryFailed = [this](const std::string& e) { onQueryInventoryFailed(e); };
  listener.purchaseSucceeded = [this](const billing::Purchase& p) { onPurchaseSucceeded(p); };
  listener.purchaseFailed = [this](int code, const std::string& e) { onPurchaseFailed(code, e); };
  listener.consumePurchaseSucceeded = [this](const billing::Purchase& p) { onConsumePurchaseSucceeded(p); };
  listener.consumePurchaseFailed = [this](const std::string& e) { onConsumePurchaseFailed(e); };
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

// The handlers capture this, so the listener must go before the object does. Inst is reset only
// while it still points here, which leaves a newer instance's pointer alone.
InAppPurchase::~InAppPurchase() {
  billing_.clearListener();
  if (Inst == this) Inst = nullptr;
}

void InAppPurchase::loadLedger() {
  auto& prefs = host_.prefs;
  ledger_ = {};
  if (!prefs.hasKey(kLedgerKey)) return;
  if (!ledger_.read(prefs.getString(kLedgerKey))) {
    // Keep the text: it is what stands between a replayed purchase and a second grant.
    host_.log.error(std::string("billing: the stored ") + kLedgerKey + " is not a ledger; kept as " + kLedgerKey +
                         ".damaged");
    // The next storeLedger() overwrites the original key, so the unreadable text needs a key of
    // its own.
    prefs.setString(std::string(kLedgerKey) + ".damaged", prefs.getString(kLedgerKey));
  }
}

// Only stages the text in the prefs; the caller decides which save takes it to disk. grant()
// depends on this, as its chips must go out in the same save.
void InAppPurchase::storeLedger() { host_.prefs.setString(kLedgerKey, platform::toText(ledger_.toJson())); }

// The restore has already saved the merged text. Taking it into memory as well matters because the
// next credit writes ledger_ back, and an older copy would erase the merged entries.
void InAppPurchase::adoptLedger(billing::GrantedLedger ledger) {
  ledger_ = std::move(ledger);
  storeLedger();
}

void InAppPurchase::loadStarted() {
  auto& prefs = host_.prefs;
  started_.clear();
  if (!prefs.hasKey(kStartedKey)) return;
  const auto json = platform::parseJson(prefs.getString(kStartedKey));
  if (!json || !json->is_array()) {
    host_.log.error(std::string("billing: the stored ") + kStartedKey + " is not a list; purchases paid later credit their pack's chips");
    return;
  }
  for (const auto& entry : *json) {
    Started s;
    platform::getField(entry, "id", s.id);
    platform::getField(entry, "pack", s.pack);
    platform::getField(entry, "offer", s.offerId);
    platform::getField(entry, "chips", s.chips);
    platform::getField(entry, "time", s.startedMs);
    // A field missing from the entry keeps its default (empty id, pack 0, chips 0) and so fails
    // here too. The pack range must hold because startedFor() uses it as an index unchecked: a
    // stored pack 6 would read past the list.
    if (s.id.empty() || s.pack < 1 || s.pack > kPacks || s.chips < 1 || s.chips > kMaxOfferChips) continue;
    if (started_.size() < kMaxStarted) started_.push_back(std::move(s));
  }
}

void InAppPurchase::storeStarted() {
  platform::Json list = platform::Json::array();
  for (const auto& s : started_)
    list.push_back({{"id", s.id}, {"pack", s.pack}, {"offer", s.offerId}, {"chips", s.chips}, {"time", s.startedMs}});
  host_.prefs.setString(kStartedKey, platform::toText(list));
}

void InAppPurchase::dropStarted(const std::string& id) {
  std::erase_if(started_, [&](const Started& s) { return s.id == id; });
}

bool InAppPurchase::granted(const std::string& token) const { return ledger_.holdsToken(token); }

// An exact token match settles it. Otherwise the ledger may answer from the purchase time alone,
// which would also cover a payment that came late for a purchase started long ago; its entry in
// started_ shows that it is still owed.
bool InAppPurchase::isGranted(const Verified& v) const {
  if (ledger_.holdsToken(v.token)) return true;
  // A summarised time counts as granted, unless this purchase is one the game still waits for.
  return ledger_.holds(v.token, v.timeMs) && !startedFor(v);
}

// The payload and the product must both match, so an id started for pack 1 cannot set the chips of
// a pack 5 payment. The result points into started_ and is invalid once that list changes.
const InAppPurchase::Started* InAppPurchase::startedFor(const Verified& v) const {
  if (v.payload.empty()) return nullptr;
  for (const auto& s : started_)
    if (s.id == v.payload && fennickquenzaSkuDetails[static_cast<size_t>(s.pack)] == v.productId) return &s;
  return nullptr;
}

// Needs a purchase that passed verify(): an unknown product would give packIndex -1 and an index
// far outside the array. With no started purchase, pack 3 credits Zu_Amounts[2].
int64_t InAppPurchase::chipsFor(const Verified& v) const {
  if (const auto* s = startedFor(v)) return s->chips;
  return Zu_Amounts[static_cast<size_t>(packIndex(v.productId) - 1)];
}

int64_t InAppPurchase::secondsUntilOfferEnds(const OfferDetail& offer) const {
  return platform::secondsBetween(host_.clock.now(), offer.expirydate);
}

bool InAppPurchase::offerOnSale(const OfferDetail& offer) {
  if (!checkOffer || offer.sku_index < 1 || offer.sku_index > kPacks) return false;
  if (secondsUntilOfferEnds(offer) <= 0) return false;
  if (offer.chips >= 1 && offer.chips <= kMaxOfferChips) return true;
  // The amount is part of the key: offer "a" with 0 chips is logged once as "a/0", and again only
  // if it comes back with a different amount out of range.
  const std::string key = offer.offer_id + "/" + std::to_string(offer.chips);
  if (std::find(refusedOffers_.begin(), refusedOffers_.end(), key) == refusedOffers_.end()) {
    refusedOffers_.push_back(key);
    host_.log.error("billing: the offer " + offer.offer_id.substr(0, 64) + " of " + std::to_string(offer.chips) +
                         " chips is refused: an offer gives 1 to " + std::to_string(kMaxOfferChips) + " chips");
  }
  return false;
}

int InAppPurchase::packIndex(const std::string& sku) const {
  for (int k = 1; k <= kPacks; ++k)
    if (fennickquenzaSkuDetails[static_cast<size_t>(k)] == sku) return k;
  return -1;
}

// The pointer leads into LocalizeSKU, which the next inventory answer clears, so callers should
// not keep it.
const std::string* InAppPurchase::localPrice(const std::string& sku) const {
  for (const auto& d : LocalizeSKU)
    if (d._sku == sku) return &d._price;
  return nullptr;
}

void InAppPurchase::waiting(bool on) {
  if (screens.waiting) screens.waiting(on);
}

void InAppPurchase::PurchasePack(int Packid) { start(Packid, nullptr); }

void InAppPurchase::PurchasePack(int Packid, const OfferDetail& offer) { start(Packid, &offer); }

void InAppPurchase::start(int pack, const OfferDetail* offer) {
  if (_processingPayment) {
    toast("Pending process is in running !");
    return;
  }
  // The offer must belong to the pack being bought; otherwise its chips would be recorded against
  // another product's price.
  if (pack < 1 || pack > kPacks || (offer && (offer->sku_index != pack || !offerOnSale(*offer)))) {
    waiting(false);
    return;
  }
  Started s;
  s.id = billing::RandomHex(16);
  s.pack = pack;
  s.offerId = offer ? offer->offer_id : std::string();
  s.chips = offer ? offer->chips : Zu_Amounts[static_cast<size_t>(pack - 1)];
  s.startedMs = host_.clock.now().serialSeconds() * 1000;
  // The id travels as the developer payload, and startedFor() never matches an empty one, so a
  // purchase without an id could not be traced back to its amount.
  if (s.id.empty()) {
    waiting(false);
    toast("Your purchase was failed");
    return;
  }
  // What it credits is on disk before the store hears of it.
  auto& prefs = host_.prefs;
  // Whether the key existed is kept apart from its text, so that a failed save can put back a
  // missing key as missing and not as an empty string.
  const bool hadStarted = prefs.hasKey(kStartedKey);
  const std::string storedBefore = prefs.getString(kStartedKey);
  started_.push_back(s);
  storeStarted();
  if (!prefs.save()) {
    started_.pop_back();
    if (hadStarted) {
      prefs.setString(kStartedKey, storedBefore);
    } else {
      prefs.deleteKey(kStartedKey);
    }
    host_.log.error("billing: the purchase of pack " + std::to_string(pack) + " could not be recorded; not started");
    waiting(false);
    toast("Your purchase was failed");
    return;
  }
  // All of this is set before the store is asked, because the answer's handlers compare against
  // buying_ and buyingId_ to tell whether it concerns this purchase.
  waiting(true);
  _processingPayment = true;
  _purchaseAmount = s.chips;
  buying_ = fennickquenzaSkuDetails[static_cast<size_t>(pack)];
  buyingId_ = s.id;
  askStore();
}

// Only an unanswered set-up makes the purchase wait. After either answer, NotSupported included,
// the request goes straight to the billing service.
void InAppPurchase::askStore() {
  if (setUp_ != SetUp::Running) {
    billing_.purchaseProduct(buying_, buyingId_);
    return;
  }
  host_.log.info("billing: the store is still starting; the purchase of " + buying_ + " waits for it");
  waitsForSetUp_ = true;
  // The task has a name so that the set-up's answer can cancel it. waitsForSetUp_ is tested again
  // inside, so a purchase already sent or failed is not failed a second time.
  after(kSetUpWaitSeconds, [this] {
    if (!waitsForSetUp_) return;
    waitsForSetUp_ = false;
    onPurchaseFailed(billing::kBillingUnavailable, "the store did not start in time");
  }, platform::TimeKind::Real, "setUpWait");
}

void InAppPurchase::onBillingSupported() {
  setUp_ = SetUp::Supported;
  // Starts at +1 to leave out the empty entry at [0]. The inventory is asked for before a waiting
  // purchase is sent; that purchase survives the clean-up of started_ because its id is still in
  // buyingId_.
  billing_.queryInventory({fennickquenzaSkuDetails.begin() + 1, fennickquenzaSkuDetails.end()});
  if (waitsForSetUp_) {
    waitsForSetUp_ = false;
    cancel("setUpWait");
    billing_.purchaseProduct(buying_, buyingId_);
  }
}

void InAppPurchase::onBillingNotSupported(const std::string& error) {
  setUp_ = SetUp::NotSupported;
  host_.log.warn("billing not supported: " + error);
  if (waitsForSetUp_) {
    waitsForSetUp_ = false;
    cancel("setUpWait");
    onPurchaseFailed(billing::kBillingUnavailable, error);
  }
}

// Works in three steps: rebuild the prices, drop started purchases the store does not know, then
// credit or consume what is owned. The clean-up must come before the credits only in the sense
// that it keeps every entry an owned purchase names, as chipsFor() still needs those.
void InAppPurchase::onQueryInventorySucceeded(const billing::Inventory& inventory) {
  LocalizeSKU.clear();
  for (int k = 1; k <= kPacks; ++k) {
    const auto& sku = fennickquenzaSkuDetails[static_cast<size_t>(k)];
    if (const auto it = inventory.details.find(sku); it != inventory.details.end())
      LocalizeSKU.push_back({sku, it->second.price});
  }
  // Started purchases the store does not hold were never recorded there
  // (cancelled, failed, or the game ended on the sheet): they are dropped.
  // Read unverified: keeping one too many is safe, dropping one that may verify later is not.
  std::vector<std::string> owned;
  for (const auto& purchase : inventory.purchases) {
    std::string payload;
    if (const auto json = platform::parseJson(purchase.originalJson)) platform::getField(*json, "developerPayload", payload);
    owned.push_back(payload);
  }
  const size_t startedBefore = started_.size();
  // With a, b and c started, b owned and c being bought now, only a is dropped: b may still be
  // paid or credited, and c may not have reached the store yet.
  std::erase_if(started_, [&](const Started& s) {
    return s.id != buyingId_ && std::find(owned.begin(), owned.end(), s.id) == owned.end();
  });
  if (started_.size() != startedBefore) {
    storeStarted();
    host_.prefs.save();
  }
  // Purchases paid for in an earlier run and never consumed, pack by pack.
  for (int k = 1; k <= kPacks; ++k) {
    for (const auto& purchase : inventory.purchases) {
      std::string why;
      const auto v = verify(purchase, why);
      if (!v) {
        // Each purchase is verified once per pack, so logging on the first pass alone gives one
        // line for a rejected purchase instead of five.
        if (k == 1) host_.log.error("billing: an owned purchase was rejected: " + why);
        continue;
      }
      if (packIndex(v->productId) != k) continue;
      if (v->state != kPurchased) {
        host_.log.info("billing: " + v->productId + " is still pending; its chips come when it is paid");
        continue;
      }
      // Tested inside the loop, after earlier credits: if the inventory lists a purchase twice,
      // the first is settled and the second is found in the ledger and only consumed.
      if (isGranted(*v)) {
        host_.log.info("billing: " + v->productId + " was credited before; consuming it only");
        billing_.consumeProduct(purchase);
        continue;
      }
      settle(purchase, true);
    }
  }
}

void InAppPurchase::onQueryInventoryFailed(const std::string& error) {
  host_.log.warn("billing inventory query failed: " + error);
}

const std::string& InAppPurchase::publicKey() {
  // The first answer is kept for the whole run, even an empty one; the key source is not asked
  // again.
  if (!publicKey_) publicKey_ = keySource_ ? keySource_() : std::string();
  return *publicKey_;
}

std::optional<InAppPurchase::Verified> InAppPurchase::verify(const billing::Purchase& purchase, std::string& why) {
  // The signature covers the exact text received, so it is checked before parsing; text written
  // out again from the parsed JSON could differ in its bytes.
  const auto result = billing::VerifySha1Rsa(publicKey(), purchase.originalJson, purchase.signature);
  if (result != billing::Verification::Valid) {
    why = billing::VerificationText(result);
    return std::nullopt;
  }
  // Only the signed text counts: the fields beside it are the store's notes.
  const auto json = platform::parseJson(purchase.originalJson);
  Verified v;
  // Verified's own default is 0, which means purchased. Starting at -1 makes a text without a
  // purchaseState fail below instead of counting as paid.
  v.state = -1;
  if (json) {
    platform::getField(*json, "productId", v.productId);
    platform::getField(*json, "purchaseToken", v.token);
    platform::getField(*json, "purchaseState", v.state);
    platform::getField(*json, "developerPayload", v.payload);
    platform::getField(*json, "purchaseTime", v.timeMs);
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

bool InAppPurchase::grant(const Verified& purchase, int64_t chips) {
  auto& prefs = host_.prefs;
  // Memory and stored text are both copied so that a failed save can undo both. A token left
  // behind in either would reach the disk with some later save, and the purchase would then be
  // consumed without its chips ever being credited.
  const auto ledgerBefore = ledger_;
  const auto startedBefore = started_;
  const bool hadLedger = prefs.hasKey(kLedgerKey), hadStarted = prefs.hasKey(kStartedKey);
  const std::string storedLedger = prefs.getString(kLedgerKey), storedStarted = prefs.getString(kStartedKey);

  ledger_.add({purchase.token, purchase.timeMs, chips});
  if (const auto* s = startedFor(purchase)) dropStarted(s->id);
  storeLedger();
  storeStarted();
  // The chips, the token and the started purchase's end reach the disk in the same atomic write.
  if (host_.wallet.change(chips, ChipReason::Purchase)) return true;

  // Not on disk (the wallet undid the chips): undo the token, and leave the
  // purchase owned at the store so a later start credits it.
  ledger_ = ledgerBefore;
  started_ = startedBefore;
  auto restore = [&prefs](const char* key, bool had, const std::string& text) {
    if (had) {
      prefs.setString(key, text);
    } else {
      prefs.deleteKey(key);
    }
  };
  restore(kLedgerKey, hadLedger, storedLedger);
  restore(kStartedKey, hadStarted, storedStarted);
  host_.log.error("billing: the credit of " + purchase.productId + " could not be saved; it stays owned at the store");
  return false;
}

void InAppPurchase::settle(const billing::Purchase& purchase, bool fromInventory) {
  std::string why;
  const auto v = verify(purchase, why);
  if (!v) return;
  // Must be read before grant(), which drops the started purchase that holds the amount.
  // Afterwards an offer's purchase would fall back to the plain pack value.
  const int64_t chips = chipsFor(*v);
  const bool saved = grant(*v, chips);
  if (!fromInventory) {
    toast(saved ? "Your purchase was successfull." : "Your purchase was failed");
    // A paid-later purchase may arrive while another one is being bought: that one goes on.
    const bool mine = v->payload.empty() ? buying_ == v->productId : v->payload == buyingId_;
    if (_processingPayment && mine) endBuying();
  }
  // Consuming after a failed save would end the store's record of a purchase whose chips were not
  // credited.
  if (!saved) return;
  // Noted before the consumption is requested, so that its success handler finds the amount to
  // announce.
  announce_[v->token] = chips;
  billing_.consumeProduct(purchase);
}

void InAppPurchase::onPurchaseSucceeded(const billing::Purchase& purchase) {
  std::string why;
  const auto v = verify(purchase, why);
  if (!v) {
    // What was started stays recorded: the store holds the purchase, which
    // may verify under the right key at a later start.
    host_.log.error("billing: purchase rejected: " + why);
    endBuying();
    toast("Your purchase was failed");
    return;
  }
  if (isGranted(*v)) {
    // A replay, or a purchase credited before a crash: consume, never credit again.
    host_.log.info("billing: " + v->productId + " was credited before; consuming it only");
    billing_.consumeProduct(purchase);
    return;
  }
  if (v->state != kPurchased) {
    host_.log.info("billing: " + v->productId + " is pending; its chips come when it is paid");
    // Only the buying state ends here. The entry in started_ stays, so the later payment still
    // credits the amount fixed at the start.
    if (_processingPayment && buying_ == v->productId) endBuying();
    return;
  }
  settle(purchase, false);
}

void InAppPurchase::onPurchaseFailed(int errorCode, const std::string& error) {
  host_.log.info("billing: purchase failed (" + std::to_string(errorCode) + "): " + error);
  // Taken before endBuying() clears it. When nothing is being bought the id is empty, which
  // matches no started purchase, so nothing is dropped.
  const std::string id = _processingPayment ? buyingId_ : std::string();
  endBuying();
  toast("Your purchase was failed");
  // The store did not record it: the started purchase ends here (the next
  // inventory drops it, should this save fail).
  if (std::any_of(started_.begin(), started_.end(), [&](const Started& s) { return s.id == id; })) {
    dropStarted(id);
    storeStarted();
    host_.prefs.save();
  }
}

void InAppPurchase::toast(const std::string& text) {
  if (host_.toast) host_.toast(text, 2);
}

// buying_ keeps its old value, which is why its readers also test _processingPayment. Clearing
// buyingId_ ends the protection that kept this purchase's entry through an inventory clean-up.
void InAppPurchase::endBuying() {
  waiting(false);
  _processingPayment = false;
  _purchaseAmount = 0;
  buyingId_.clear();
}

void InAppPurchase::onConsumePurchaseSucceeded(const billing::Purchase& purchase) {
  if (host_.playSound) host_.playSound(2);
  waiting(false);
  std::string why;
  // Verified again to take the token from the signed text, as announce_ is keyed by that token.
  const auto v = verify(purchase, why);
  const auto it = v ? announce_.find(v->token) : announce_.end();
  if (it == announce_.end()) return;  // credited in an earlier run, or a replay
  const int64_t chips = it->second;
  // The amount is copied first because erasing invalidates the iterator. With the entry gone, a
  // repeated report of this consumption shows no second alert.
  announce_.erase(it);
  if (screens.alert)
    screens.alert("Success", "Congratulations! " + FormatNumber(chips) + " chips added into your account.");
  if (screens.lobbyRefresh) screens.lobbyRefresh();
}

// No retry is made here. If the purchase is still owned at the next inventory, isGranted() finds
// it in the ledger and it is consumed again without a new credit.
void InAppPurchase::onConsumePurchaseFailed(const std::string& error) {
  host_.log.warn("billing: consume failed: " + error);
  // The chips are in the account already; the lobby shows them.
  if (screens.lobbyRefresh) screens.lobbyRefresh();
}
