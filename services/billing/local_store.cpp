/*
 * Plays an app store on the desktop: it signs purchases with its own RSA key, keeps them in an
 * inventory file and answers through the listener after a set delay. The constructor loads key,
 * catalogue and inventory, and init must succeed before the other operations can. A purchase goes
 * from purchaseProduct through the presenter's sheet to onSheetAnswer, is signed by makePurchase,
 * saved and then reported; a pending one is signed again by completePending. A change whose save
 * fails is undone in memory, so memory and file stay in step.
 */
#include "services/billing/local_store.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "services/billing/rsa_signature.h"

namespace billing {

namespace {

constexpr const char* kKeyFile = "store-key.pem";
constexpr const char* kPublicKeyFile = "public-key.txt";
constexpr const char* kCatalogueFile = "catalogue.json";
constexpr const char* kInventoryFile = "inventory.json";
constexpr int kPurchased = 0;
constexpr int kPending = 2;
// The store's own files are small; a huge one is not the store's.
constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;
// In seconds; the upper limit for both the answer delay and the pending time read from the
// catalogue.
constexpr double kMaxDelay = 600;

std::optional<std::string> readSmall(const std::filesystem::path& path, std::string* why = nullptr) {
  return platform::readFile(path, kMaxFileBytes, why);
}

// Uses the same keys that loadCatalogue reads, so the file written from the defaults can be edited
// and read back.
platform::Json catalogueJson(const std::vector<CatalogueProduct>& products, const StoreBehaviour& b) {
  platform::Json list = platform::Json::array();
  for (const auto& p : products) list.push_back({{"id", p.id}, {"title", p.title}, {"price", p.price}});
  platform::Json fail = platform::Json::array();
  for (const auto& f : b.fail) fail.push_back(f);
  return {{"products", list}, {"delaySeconds", b.delaySeconds}, {"fail", fail}, {"pendingSeconds", b.pendingSeconds}};
}

}  // namespace

LocalStore::LocalStore(std::filesystem::path folder, platform::Scheduler& scheduler, platform::Log& log,
                       platform::DateClock& clock)
    : TaskOwner(scheduler),
      folder_(std::move(folder)),
      log_(log),
      clock_(clock),
      self_(std::make_shared<LocalStore*>(this)) {
  // With an error code the call does not throw; a folder that could not be made shows up later as
  // failed writes.
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  loadKeys();
  loadCatalogue();
  loadInventory();
}

// The sheet's callback may outlive the store. It holds only a weak pointer to self_ and also tests
// the pointer inside, so a late answer does nothing.
LocalStore::~LocalStore() { *self_ = nullptr; }

std::vector<CatalogueProduct> LocalStore::DefaultCatalogue() {
  return {{"fennickquenzapack1", "Handful of Chips", "$0.99"},
          {"fennickquenzapack2", "Stack of Chips", "$2.99"},
          {"fennickquenzapack3", "Pile of Chips", "$6.99"},
          {"fennickquenzapack4", "Chest of Chips", "$14.99"},
          {"fennickquenzapack5", "Vault of Chips", "$29.99"}};
}

void LocalStore::loadKeys() {
  const auto keyPath = folder_ / kKeyFile;
  const auto stored = readSmall(keyPath);
  if (!stored) return;  // made when first needed: making one takes a moment
  // Deriving the public key is also the test that the file holds a usable private key.
  if (auto pub = PublicKeyBase64(*stored)) {
    privateKey_ = *stored;
    publicKey_ = *pub;
    publishPublicKey();
  } else {
    // Never replace a key silently: purchases signed with it may still be owned.
    keyDamaged_ = true;
    log_.error("local store: " + keyPath.string() + " is not a private key; the store cannot sign");
  }
}

// Makes the key on first need and returns true at once when there is one. A damaged key file
// blocks this for the whole run, so the old key stays on disk.
bool LocalStore::ensureKeys() {
  if (!privateKey_.empty()) return true;
  if (keyDamaged_) return false;
  const auto keyPath = folder_ / kKeyFile;
  auto pem = GenerateRsaKeyPem();
  auto pub = pem ? PublicKeyBase64(*pem) : std::nullopt;
  // The key is written to disk before it is taken into use. Otherwise a purchase could be signed
  // with a key that is gone in the next run.
  if (!pem || !pub || !platform::writeFileAtomic(keyPath, std::string_view(*pem), &log_)) {
    log_.error("local store: could not make its signing key in " + folder_.string());
    return false;
  }
  std::error_code ec;
  // Only the owner may read or write the key file. The result is not examined, so a file system
  // that refuses does not stop the key from being used.
  std::filesystem::permissions(keyPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  privateKey_ = *pem;
  publicKey_ = *pub;
  log_.info("local store: made a new signing key in " + folder_.string());
  publishPublicKey();
  return true;
}

void LocalStore::publishPublicKey() {
  const auto pubPath = folder_ / kPublicKeyFile;
  // A file that could not be read compares unequal to any text and so is written too; a file that
  // already matches, final newline included, is left alone.
  if (readSmall(pubPath) != publicKey_ + "\n") platform::writeFileAtomic(pubPath, publicKey_ + "\n", &log_);
}

// The first call may generate a key and write files, so it can take a moment. The result is empty
// when there is no usable key.
const std::string& LocalStore::publicKey() {
  ensureKeys();
  return publicKey_;
}

void LocalStore::loadCatalogue() {
  const auto path = folder_ / kCatalogueFile;
  // Set first, so the early returns below leave a complete catalogue in place.
  catalogue_ = DefaultCatalogue();
  std::string why;
  const auto text = readSmall(path, &why);
  if (!text) {
    if (why != "missing")
      log_.error("local store: " + path.string() + " cannot be read (" + why + "); replaced by the default catalogue");
    platform::writeFileAtomic(path, platform::toText(catalogueJson(catalogue_, behaviour_), 2) + "\n", &log_);
    return;
  }
  const auto json = platform::parseJson(*text);
  if (!json || !json->is_object()) {
    // Unlike an unreadable file, this one is left on disk as it is, so a slip made while editing
    // does not lose the edits.
    log_.error("local store: " + path.string() + " is not a JSON object; the default catalogue is used");
    return;
  }
  // A "products" array replaces the defaults as a whole and is not merged with them. An empty
  // array therefore gives an empty catalogue, and every purchase then fails with kItemUnavailable.
  if (const auto it = json->find("products"); it != json->end() && it->is_array()) {
    std::vector<CatalogueProduct> products;
    for (const auto& p : *it) {
      CatalogueProduct product;
      platform::getField(p, "id", product.id);
      platform::getField(p, "title", product.title);
      platform::getField(p, "price", product.price);
      if (product.id.empty()) {
        log_.warn("local store: a catalogue product without an id is skipped");
        continue;
      }
      products.push_back(std::move(product));
    }
    catalogue_ = std::move(products);
  }
  double delay = behaviour_.delaySeconds, pending = behaviour_.pendingSeconds;
  platform::getField(*json, "delaySeconds", delay);
  platform::getField(*json, "pendingSeconds", pending);
  // Out-of-range values are pulled to the nearest limit: 900 becomes 600 and -5 becomes 0.
  behaviour_.delaySeconds = std::clamp(delay, 0.0, kMaxDelay);
  behaviour_.pendingSeconds = std::clamp(pending, 0.0, kMaxDelay);
  // The names acted on here are "setup", "inventory", "purchase" and "consume"; each makes the
  // operation of that kind answer with its failure event.
  if (const auto it = json->find("fail"); it != json->end() && it->is_array()) {
    for (const auto& f : *it)
      if (f.is_string()) behaviour_.fail.insert(f.get<std::string>());
  }
}

void LocalStore::loadInventory() {
  inventory_.clear();
  charged_.clear();
  const auto path = folder_ / kInventoryFile;
  std::string why;
  const auto text = readSmall(path, &why);
  if (!text) {
    if (why != "missing") log_.error("local store: " + path.string() + " cannot be read (" + why + "); no owned purchases read");
    return;
  }
  const auto json = platform::parseJson(*text);
  // An earlier version wrote the owned purchases as a bare list.
  const platform::Json* owned = json && json->is_array() ? &*json : nullptr;
  if (json && json->is_object()) {
    // owned points into json, so json has to stay alive until the loop below is done.
    if (const auto it = json->find("owned"); it != json->end() && it->is_array()) owned = &*it;
    if (const auto it = json->find("charged"); it != json->end() && it->is_object()) {
      // Only positive counts are taken in, matching onSheetAnswer, which erases a count that falls
      // back to zero.
      for (const auto& [sku, count] : it->items())
        if (count.is_number_integer() && count.get<int64_t>() > 0) charged_[sku] = count.get<int64_t>();
    }
  }
  if (!owned) {
    log_.error("local store: " + path.string() + " is not the store's inventory; no owned purchases read");
    return;
  }
  for (const auto& entry : *owned) {
    Purchase p;
    platform::getField(entry, "json", p.originalJson);
    platform::getField(entry, "signature", p.signature);
    const auto purchase = platform::parseJson(p.originalJson);
    if (!purchase) continue;
    // The product id and token come from the signed text, not from fields of their own in the
    // file, so they cannot disagree with what was signed. An entry without a token is left out,
    // since completing and consuming find a purchase by it.
    platform::getField(*purchase, "productId", p.productId);
    platform::getField(*purchase, "purchaseToken", p.purchaseToken);
    if (!p.purchaseToken.empty()) inventory_.push_back(std::move(p));
  }
}

// Writes the whole inventory each time, with owned purchases and charge counts in one file so that
// they change together. On false the file was not updated, and the caller has to undo its change
// in memory.
bool LocalStore::saveInventory() {
  platform::Json list = platform::Json::array();
  for (const auto& p : inventory_) list.push_back({{"json", p.originalJson}, {"signature", p.signature}});
  platform::Json charged = platform::Json::object();
  for (const auto& [sku, count] : charged_) charged[sku] = count;
  const platform::Json file = {{"owned", list}, {"charged", charged}};
  return platform::writeFileAtomic(folder_ / kInventoryFile, platform::toText(file, 2) + "\n", &log_);
}

// Counts recorded purchases of the product, pending ones included; consuming a purchase does not
// lower it.
int64_t LocalStore::charged(const std::string& sku) const {
  const auto it = charged_.find(sku);
  return it == charged_.end() ? 0 : it->second;
}

void LocalStore::resumePending() {
  // A store keeps taking the payment of a pending purchase while the game is
  // not running: each is paid when its time is up, counted from when it was made.
  const int64_t nowMs = clock_.now().serialSeconds() * 1000;
  for (const auto& p : inventory_) {
    const auto json = platform::parseJson(p.originalJson);
    int state = kPurchased;
    int64_t timeMs = nowMs;
    if (json) {
      platform::getField(*json, "purchaseState", state);
      platform::getField(*json, "purchaseTime", timeMs);
    }
    if (state != kPending) continue;
    // With pendingSeconds at 30, a purchase made 12 s ago has 18 s left and one made 40 s ago has
    // 0. If the clock was set back the sum would exceed 30, so it is held at 30.
    const double left = std::clamp(behaviour_.pendingSeconds - static_cast<double>(nowMs - timeMs) / 1000.0, 0.0,
                                   behaviour_.pendingSeconds);
    // Copied for the task: the inventory may change before it runs, and a reference into it could
    // dangle.
    const std::string token = p.purchaseToken;
    after(left, [this, token] { completePending(token); }, platform::TimeKind::Real, "localStorePending");
  }
}

// The operations look up listener_ inside the function passed here, so the event goes to whichever
// listener is set when the delay ends, not when the operation was called.
void LocalStore::answer(std::function<void()> fn) {
  after(behaviour_.delaySeconds, std::move(fn), platform::TimeKind::Real, "localStoreAnswer");
}

// The pointer leads into catalogue_ and is good only while that is unchanged. The first product
// wins if an id occurs twice.
const CatalogueProduct* LocalStore::product(const std::string& id) const {
  const auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const auto& p) { return p.id == id; });
  return it == catalogue_.end() ? nullptr : &*it;
}

// The first mapping of an id wins, so mapping it again has no effect. An id without a mapping is
// used as it is.
std::string LocalStore::storeSku(const std::string& sku) const {
  for (const auto& [game, store] : skuMap_)
    if (game == sku) return store;
  return sku;
}

void LocalStore::mapSku(const std::string& sku, const std::string& store, const std::string& storeSku) {
  // This store stands in for Google Play; other stores' ids are for other builds.
  if (store == kGooglePlay) skuMap_.emplace_back(sku, storeSku);
}

void LocalStore::init(const BillingOptions&) {
  answer([this] {
    // A damaged key counts as failed set-up, because no purchase could be signed. A failure here
    // also withdraws an earlier success, and later operations then answer that billing is not set
    // up.
    if (behaviour_.fail.count("setup") || keyDamaged_) {
      initialised_ = false;
      if (listener_.billingNotSupported)
        listener_.billingNotSupported(keyDamaged_ ? "the local store's signing key is damaged"
                                                  : "billing set-up failed (the store was told to fail)");
      return;
    }
    initialised_ = true;
    if (listener_.billingSupported) listener_.billingSupported();
    // Comes after the supported event, so the listener knows billing is ready before a purchase
    // paid in the meantime is reported.
    resumePending();
  });
}

void LocalStore::queryInventory(const std::vector<std::string>& skus) {
  answer([this, skus] {
    if (!initialised_ || behaviour_.fail.count("inventory")) {
      if (listener_.queryInventoryFailed)
        listener_.queryInventoryFailed(initialised_ ? "inventory query failed (the store was told to fail)"
                                                    : "billing is not set up");
      return;
    }
    Inventory inventory;
    for (const auto& sku : skus) {
      // The catalogue is searched by the store's id, but the result is filed under the game's id,
      // which is what the caller asked with. Ids the catalogue lacks are left out without an
      // error.
      if (const auto* p = product(storeSku(sku))) inventory.details[sku] = SkuDetails{sku, p->price};
    }
    for (const auto& p : inventory_) {
      // Compared without storeSku, because makePurchase records the game's own id. Pending
      // purchases are included, so the receiver has to read the state in the signed text.
      if (std::find(skus.begin(), skus.end(), p.productId) != skus.end()) inventory.purchases.push_back(p);
    }
    if (listener_.queryInventorySucceeded) listener_.queryInventorySucceeded(inventory);
  });
}

void LocalStore::purchaseProduct(const std::string& sku, const std::string& developerPayload) {
  auto fail = [this](int code, std::string why) {
    answer([this, code, why] {
      if (listener_.purchaseFailed) listener_.purchaseFailed(code, why);
    });
  };
  if (!initialised_) return fail(kBillingUnavailable, "billing is not set up");
  const auto* p = product(storeSku(sku));
  if (!p) return fail(kItemUnavailable, "no product " + sku + " in the catalogue");
  if (!presenter_) return fail(kBillingUnavailable, "the store cannot show its purchase sheet");
  if (sheetOpen_) return fail(kStoreError, "a purchase sheet is already open");
  // Set before the presenter is called, because it may answer at once and onSheetAnswer ignores an
  // answer while no sheet is open. The presenter has to answer in the end: until it does, further
  // purchases fail with kStoreError.
  sheetOpen_ = true;
  std::weak_ptr<LocalStore*> guard = self_;
  presenter_(SheetRequest{sku, p->title, p->price, "Thola"}, [guard, sku, developerPayload](bool confirmed) {
    if (auto self = guard.lock(); self && *self) (*self)->onSheetAnswer(sku, developerPayload, confirmed);
  });
}

void LocalStore::onSheetAnswer(const std::string& sku, const std::string& payload, bool confirmed) {
  if (!sheetOpen_) return;  // answered twice
  // Cleared before the delayed part, so another sheet may open while this payment is still being
  // processed.
  sheetOpen_ = false;
  answer([this, sku, payload, confirmed] {
    if (!confirmed || behaviour_.fail.count("purchase")) {
      if (listener_.purchaseFailed)
        listener_.purchaseFailed(confirmed ? kStoreError : kUserCancelled,
                                 confirmed ? "payment declined (the store was told to fail)" : "cancelled by the player");
      return;
    }
    const bool pending = behaviour_.pendingSeconds > 0;
    // An empty token means no random number could be had; it is tested below, and nothing is
    // recorded or charged.
    const std::string token = RandomHex(24);
    const std::string orderId = "LOCAL." + RandomHex(8);
    const int64_t timeMs = clock_.now().serialSeconds() * 1000;
    auto purchase = makePurchase(sku, pending ? kPending : kPurchased, token, orderId, timeMs, payload);
    if (token.empty() || !purchase) {
      if (listener_.purchaseFailed) listener_.purchaseFailed(kStoreError, "the store could not sign the purchase");
      return;
    }
    // Recorded and charged in one write.
    inventory_.push_back(*purchase);
    ++charged_[sku];
    if (!saveInventory()) {
      // Not recorded, so not charged.
      inventory_.pop_back();
      // Takes back the increment above: a first purchase goes from 1 to 0 and its entry is erased,
      // while a count of 3 just returns to 2.
      if (--charged_[sku] == 0) charged_.erase(sku);
      if (listener_.purchaseFailed) listener_.purchaseFailed(kStoreError, "the store could not record the purchase");
      return;
    }
    if (pending) {
      after(behaviour_.pendingSeconds, [this, token] { completePending(token); }, platform::TimeKind::Real,
            "localStorePending");
    }
    // A pending purchase is reported here as well, with purchaseState 2 in its signed text. The
    // listener must not take this event alone as proof of payment; a second one follows from
    // completePending.
    if (listener_.purchaseSucceeded) listener_.purchaseSucceeded(*purchase);
  });
}

// Builds and signs the purchase text without recording it, which is left to the caller. Returns
// nothing when there is no key or signing fails. The first purchase may create the key here.
std::optional<Purchase> LocalStore::makePurchase(const std::string& sku, int state, const std::string& token,
                                                 const std::string& orderId, int64_t timeMs,
                                                 const std::string& payload) {
  const platform::Json json = {{"orderId", orderId},
                               {"packageName", kPackageName},
                               {"productId", sku},
                               {"purchaseTime", timeMs},
                               {"purchaseState", state},
                               {"purchaseToken", token},
                               {"developerPayload", payload},
                               {"quantity", 1},
                               {"acknowledged", false}};
  if (!ensureKeys()) return std::nullopt;
  Purchase p;
  p.originalJson = platform::toText(json);
  // The signature covers exactly the text kept in originalJson. Writing the JSON out anew, even
  // with the same values, could change its bytes and break verification.
  auto signature = SignSha1Rsa(privateKey_, p.originalJson);
  if (!signature) return std::nullopt;
  p.signature = *signature;
  p.productId = sku;
  p.purchaseToken = token;
  return p;
}

// Turns a pending purchase into a paid one. The state is part of the signed text, so a new text
// and signature are needed, while token, order id, time and payload are carried over to keep it
// recognisable as the same purchase.
void LocalStore::completePending(const std::string& token) {
  const auto it = std::find_if(inventory_.begin(), inventory_.end(), [&](const auto& p) { return p.purchaseToken == token; });
  if (it == inventory_.end()) return;
  const auto old = platform::parseJson(it->originalJson);
  std::string orderId, payload;
  int64_t timeMs = 0;
  int state = kPurchased;
  if (old) {
    platform::getField(*old, "orderId", orderId);
    platform::getField(*old, "purchaseTime", timeMs);
    platform::getField(*old, "developerPayload", payload);
    platform::getField(*old, "purchaseState", state);
  }
  // Two timers can exist for one purchase, since each successful init schedules the pending ones
  // again. The later one stops here, so the payment is reported once.
  if (state != kPending) return;  // paid already
  auto paid = makePurchase(it->productId, kPurchased, token, orderId, timeMs, payload);
  if (!paid) return;
  const Purchase before = *it;
  *it = *paid;
  if (!saveInventory()) {
    *it = before;
    // The purchase stays pending in memory and on disk, and resumePending tries again after the
    // next successful init.
    return;
  }
  log_.info("local store: the pending purchase of " + paid->productId + " is paid");
  if (listener_.purchaseSucceeded) listener_.purchaseSucceeded(*paid);
}

void LocalStore::consumeProduct(const Purchase& purchase) {
  const std::string token = purchase.purchaseToken;
  answer([this, token, purchase] {
    auto fail = [this](const std::string& why) {
      if (listener_.consumePurchaseFailed) listener_.consumePurchaseFailed(why);
    };
    if (!initialised_) return fail("billing is not set up");
    if (behaviour_.fail.count("consume")) return fail("consume failed (the store was told to fail)");
    // The store's own record is looked up by token, and its state decides, not the other fields of
    // the purchase passed in.
    const auto it = std::find_if(inventory_.begin(), inventory_.end(), [&](const auto& p) { return p.purchaseToken == token; });
    if (it == inventory_.end()) return fail("the purchase is not owned (already consumed?)");
    const auto json = platform::parseJson(it->originalJson);
    int state = kPurchased;
    if (json) platform::getField(*json, "purchaseState", state);
    if (state != kPurchased) return fail("a pending purchase cannot be consumed");
    // Copied before erase invalidates the iterator; the copy serves both the undo and the event.
    const Purchase consumed = *it;
    inventory_.erase(it);
    if (!saveInventory()) {
      inventory_.push_back(consumed);
      return fail("the store could not record the consumption");
    }
    // Reported only once the file no longer holds the purchase; otherwise it could turn up as
    // owned again in the next run.
    if (listener_.consumePurchaseSucceeded) listener_.consumePurchaseSucceeded(consumed);
  });
}

}  // namespace billing
