// InAppPurchase: the purchase service of the five chip packs, one for the run
// (Inst). It talks to the billing service, keeps the local prices the store
// reports (LocalizeSKU) and credits the chips of each purchase.
//
// Start-up: the eight billing events are registered in this order: billing
// supported, not supported, inventory succeeded, inventory failed, purchase
// succeeded, purchase failed, consume succeeded, consume failed; each pack id
// is mapped to itself for Google Play and the App Store; billing starts with
// every purchase verified against the configured public key. Supported ->
// inventory query of the five packs: their prices in pack order, then every
// owned purchase is settled (below) and consumed.
//
// Every purchase is checked before anything is credited: its signature over
// the exact purchase text must verify against the public key (OpenSSL
// EVP_DigestVerify, SHA1withRSA), and the verified text must name a pack and a
// token. Anything else is a failed purchase.
//
// Credit (for a verified, purchased, not yet granted purchase):
//   - the chips: the offer popup's chips when it is open; then the store
//     cell of the pack when the store is open (its offer's chips when its badge
//     shows, else the pack's chips); otherwise the pack's Zu_Amounts value;
//   - the chips and the purchase token join the ledger of granted tokens and
//     are saved in one atomic write of the stored settings, before the
//     purchase is consumed, so a crash or a replay never grants twice: a token
//     already in the ledger is only consumed again;
//   - _purchaseAmount is cleared after each credit;
//   - a pending purchase (paid later) is not credited until the store reports
//     it purchased;
//   - when the consumption succeeds: sound 2, the "Success" alert with the
//     chips added, and the lobby's displays refreshed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/billing/billing_service.h"

class GS;

struct LocalizedSkuDetail {
  std::string _sku;
  std::string _price;
};

enum class OfferCheckResult { Valid, Expired, Failed };

class InAppPurchase {
 public:
  static InAppPurchase* Inst;
  static constexpr int kPacks = 5;
  static constexpr const char* kLedgerKey = "grantedPurchases";

  // Where the public key comes from (base64 DER): read at the first check.
  using KeySource = std::function<std::string()>;

  // Registers with `billing` and starts it. Every purchase must verify against
  // the key of `publicKey`.
  InAppPurchase(GS& gs, billing::BillingService& billing, KeySource publicKey);
  ~InAppPurchase();
  InAppPurchase(const InAppPurchase&) = delete;
  InAppPurchase& operator=(const InAppPurchase&) = delete;

  void PurchasePack(int Packid);

  void _OnBillingSupported();
  void _OnBillingNotSupported(const std::string& error);
  void _MyQueryInventorySucceeded(const billing::Inventory& inventory);
  void _OnQueryInventoryFailed(const std::string& error);
  void _OnPurchaseSucceded(const billing::Purchase& purchase);
  void _OnPurchaseFailed(int errorCode, const std::string& error);
  void _OnConsumePurchaseSucceeded(const billing::Purchase& purchase);
  void _OnConsumePurchaseFailed(const std::string& error);

  // Pack index 1..5 of a product id, or -1.
  int packIndex(const std::string& sku) const;
  // The local price of a pack's product id, when the store reported one.
  const std::string* localPrice(const std::string& sku) const;
  bool granted(const std::string& token) const;
  size_t grantedCount() const { return ledger_.size(); }

  std::array<int64_t, kPacks> Zu_Amounts{};
  std::vector<LocalizedSkuDetail> LocalizeSKU;
  bool _processingPayment = false;
  std::vector<std::string> fennickquenzaSkuDetails;  // [k] = product id of pack k (1..5); [0] unused
  int64_t _purchaseAmount = 0;

  // What the purchase needs of the screens, set by the screen layer; each may
  // be empty (no such screen).
  struct Screens {
    std::function<void(bool on)> waiting;  // the current screen's waiting indicator
    // An alert under the lobby's root, or the match screen's when the lobby is gone.
    std::function<void(const std::string& title, const std::string& msg)> alert;
    // The open store's chips for the cell selling `sku`; nullopt when the store is closed or no cell sells it.
    std::function<std::optional<int64_t>(const std::string& sku)> storeCellChips;
    // The open special-offer popup's chips; nullopt when it is not open.
    std::function<std::optional<int64_t>()> offerPopupChips;
    // Dashboard.SetDashBoardData() when the lobby exists.
    std::function<void()> lobbyRefresh;
  } screens;

  // The promotions service's check that an offer is still valid; `done` runs
  // on the game loop. Empty: offers are bought without a check.
  std::function<void(const std::string& offerId, std::function<void(OfferCheckResult)> done)> checkOffer;

 private:
  struct Verified {
    std::string productId;
    std::string token;
    int state = 0;
  };
  std::optional<Verified> verify(const billing::Purchase& purchase, std::string& why);
  const std::string& publicKey();
  int64_t chosenChips(const std::string& sku);
  // Credits, records the token and saves; false when the save failed (nothing credited then).
  bool grant(const Verified& purchase, int64_t chips);
  void settle(const billing::Purchase& purchase, bool fromInventory);
  void loadLedger();
  void waiting(bool on);

  GS& gs_;
  billing::BillingService& billing_;
  KeySource keySource_;
  std::optional<std::string> publicKey_;
  std::vector<std::string> ledger_;
  std::string buying_;  // product id of the purchase in progress
  // Chips granted in this run whose "Success" alert waits for the consumption, by token.
  std::map<std::string, int64_t> announce_;
};
