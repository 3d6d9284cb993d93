// The desktop's app store: a local stand-in behind the billing operations,
// behaving like a phone's store. It keeps its own folder (never the game's
// configuration):
//   store-key.pem     the store's RSA private key (made on the first purchase, owner-only)
//   public-key.txt    the matching public key, base64 DER: what a developer
//                     copies into the game's "billingPublicKey"
//   catalogue.json    the products with their local prices, and how the store
//                     behaves (written with the defaults when missing)
//   inventory.json    {"owned": purchases paid for (or pending) and not consumed,
//                      "charged": {product id: purchases ever charged}}; survives
//                     restarts (a bare list of owned purchases is still read)
//
// The developer payload a purchase is started with is signed with it
// ("developerPayload"). A pending purchase is paid `pendingSeconds` after it
// was made, also across restarts: the next set-up pays those whose time is up.
//
// A purchase shows the store's own purchase sheet (through the presenter the
// app sets); the player confirms or cancels it. A confirmed purchase is signed
// like a phone store signs one: the purchase JSON and a base64 SHA1withRSA
// signature over its exact text. Every answer comes later on the game loop
// (after `delaySeconds` of real time).
//
// catalogue.json:
//   {"products": [{"id": "...", "title": "...", "price": "$0.99"}, ...],
//    "delaySeconds": 0.3,        // answer delay of every operation
//    "fail": ["purchase"],       // operations told to fail: setup, inventory, purchase, consume
//    "pendingSeconds": 0}        // > 0: a purchase stays pending (paid later) that long
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/task_owner.h"
#include "services/billing/billing_service.h"

namespace platform {
class Log;
}

namespace billing {

struct CatalogueProduct {
  std::string id;
  std::string title;
  std::string price;
};

struct StoreBehaviour {
  double delaySeconds = 0.3;
  std::set<std::string> fail;  // "setup", "inventory", "purchase", "consume"
  double pendingSeconds = 0;
};

// What the purchase sheet shows; the presenter calls `answer` once (true =
// confirmed). A sheet closed any other way must answer false.
struct SheetRequest {
  std::string productId;
  std::string title;
  std::string price;
  std::string appName;
};
using SheetPresenter = std::function<void(const SheetRequest& request, std::function<void(bool)> answer)>;

class LocalStore : public BillingService, public platform::TaskOwner {
 public:
  static constexpr const char* kFolderName = "local-store";
  static constexpr const char* kPackageName = "com.thola.cards";

  // Reads (or makes) the store's folder: key pair, catalogue, inventory.
  LocalStore(std::filesystem::path folder, platform::Scheduler& scheduler, platform::Log& log,
             platform::DateClock& clock);
  ~LocalStore() override;

  // The default catalogue: the game's five chip packs.
  static std::vector<CatalogueProduct> DefaultCatalogue();

  void setListener(BillingListener listener) override { listener_ = std::move(listener); }
  void clearListener() override { listener_ = {}; }
  void mapSku(const std::string& sku, const std::string& store, const std::string& storeSku) override;
  void init(const BillingOptions& options) override;
  void queryInventory(const std::vector<std::string>& skus) override;
  void purchaseProduct(const std::string& sku, const std::string& developerPayload) override;
  void consumeProduct(const Purchase& purchase) override;

  void setSheetPresenter(SheetPresenter presenter) { presenter_ = std::move(presenter); }
  // Tests and tools may change how the store behaves at any time.
  StoreBehaviour& behaviour() { return behaviour_; }
  const std::vector<CatalogueProduct>& catalogue() const { return catalogue_; }

  // The public key a developer configures (base64 DER); the key pair is made
  // on first need (the first purchase, or this call). Empty when it cannot be made.
  const std::string& publicKey();
  const std::filesystem::path& folder() const { return folder_; }
  // Purchases paid for (or pending) and not consumed.
  const std::vector<Purchase>& owned() const { return inventory_; }
  // How many purchases of `sku` the store ever charged (recorded in the same write as the purchase).
  int64_t charged(const std::string& sku) const;

 private:
  void loadKeys();
  bool ensureKeys();
  void publishPublicKey();
  void loadCatalogue();
  void loadInventory();
  bool saveInventory();
  void answer(std::function<void()> fn);
  const CatalogueProduct* product(const std::string& id) const;
  std::string storeSku(const std::string& sku) const;
  void onSheetAnswer(const std::string& sku, const std::string& payload, bool confirmed);
  std::optional<Purchase> makePurchase(const std::string& sku, int state, const std::string& token,
                                       const std::string& orderId, int64_t timeMs, const std::string& payload);
  void completePending(const std::string& token);
  void resumePending();

  std::filesystem::path folder_;
  platform::Log& log_;
  platform::DateClock& clock_;
  std::string privateKey_;
  std::string publicKey_;
  std::vector<CatalogueProduct> catalogue_;
  StoreBehaviour behaviour_;
  std::vector<Purchase> inventory_;
  std::map<std::string, int64_t> charged_;
  std::vector<std::pair<std::string, std::string>> skuMap_;  // (game id, store id) for Google Play
  BillingListener listener_;
  SheetPresenter presenter_;
  bool initialised_ = false;
  bool keyDamaged_ = false;
  bool sheetOpen_ = false;
  // Guards the sheet's answer: the sheet may outlive the store.
  std::shared_ptr<LocalStore*> self_;
};

}  // namespace billing
