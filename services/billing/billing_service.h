// The in-app billing operations the game needs of an app store, and the
// events they end in. A phone build puts the phone store's client behind this;
// the desktop has our own local store (local_store.h).
//
// Every operation answers later, on the game loop, with exactly one event of
// the listener (set-up: supported / not supported; inventory: succeeded /
// failed; purchase: succeeded / failed; consume: succeeded / failed). A
// purchase that completes later (paid later) arrives as a second
// purchase-succeeded event once it is purchased.
//
// A purchase is what the store signed: the purchase JSON text exactly as
// signed, and the base64 signature over it. Nothing in it is to be trusted
// until the signature is verified against the store's public key.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace billing {

struct Purchase {
  std::string originalJson;  // the signed text
  std::string signature;     // base64 SHA1withRSA over originalJson
  // Read from originalJson by the store for its own bookkeeping; the game
  // reads them again from the verified text.
  std::string productId;
  std::string purchaseToken;
};

struct SkuDetails {
  std::string productId;
  std::string price;  // formatted by the store in the player's currency
};

struct Inventory {
  std::map<std::string, SkuDetails> details;  // by product id
  std::vector<Purchase> purchases;            // owned, not consumed
};

// Error codes of a failed purchase.
enum PurchaseError : int {
  kUserCancelled = 1,
  kBillingUnavailable = 3,
  kItemUnavailable = 4,
  kStoreError = 6,
};

enum class VerificationMode { VerifyEveryPurchase };

struct BillingOptions {
  VerificationMode verifyMode = VerificationMode::VerifyEveryPurchase;
  bool preferInstallingStore = true;  // the store that installed the app, else the best fitting one
  std::map<std::string, std::string> storeKeys;  // store name -> base64 public key
};

struct BillingListener {
  std::function<void()> billingSupported;
  std::function<void(const std::string& error)> billingNotSupported;
  std::function<void(const Inventory& inventory)> queryInventorySucceeded;
  std::function<void(const std::string& error)> queryInventoryFailed;
  std::function<void(const Purchase& purchase)> purchaseSucceeded;
  std::function<void(int errorCode, const std::string& error)> purchaseFailed;
  std::function<void(const Purchase& purchase)> consumePurchaseSucceeded;
  std::function<void(const std::string& error)> consumePurchaseFailed;
};

inline constexpr const char* kGooglePlay = "com.google.play";
inline constexpr const char* kAppleAppStore = "com.apple.appstore";

class BillingService {
 public:
  virtual ~BillingService() = default;

  // The events go to `listener` until it is replaced or cleared.
  virtual void setListener(BillingListener listener) = 0;
  virtual void clearListener() = 0;
  // Maps a product id to a store's own id for it.
  virtual void mapSku(const std::string& sku, const std::string& store, const std::string& storeSku) = 0;
  // Starts the service; answers supported or not supported.
  virtual void init(const BillingOptions& options) = 0;
  virtual void queryInventory(const std::vector<std::string>& skus) = 0;
  virtual void purchaseProduct(const std::string& sku, const std::string& developerPayload) = 0;
  virtual void consumeProduct(const Purchase& purchase) = 0;
};

}  // namespace billing
