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
// What a purchase credits is fixed when it starts (PurchasePack): the pack's
// Zu_Amounts value, or the chips of the offer it was bought from (an offer
// sells only with a check address configured, and only between 1 and
// kMaxOfferChips chips). That is stored in the started purchases
// ("pendingPurchases") in one save before the store is asked, and the store
// signs its id with the purchase (the developer payload), so whenever and
// however the payment arrives (at once, paid later, after a quit or a kill,
// at the next start) it credits what it was started for, never what the
// screen shows then. A signed purchase no started purchase names (one started
// by an earlier version) credits its pack's Zu_Amounts value.
//
// Credit (for a verified, purchased, not yet granted purchase):
//   - the chips, the purchase's entry in the ledger of granted purchases
//     ("grantedPurchases", granted_ledger.h) and the removal of its started
//     purchase reach the disk in one atomic write of the stored settings,
//     before the purchase is consumed, so a crash or a replay never grants
//     twice: a purchase the ledger holds is only consumed again; a save that
//     fails undoes all three and the purchase stays owned at the store;
//   - _purchaseAmount holds the chips of the purchase in progress, cleared
//     after each credit;
//   - a pending purchase (paid later) is not credited until the store reports
//     it purchased; the next start's inventory credits one paid meanwhile;
//   - when the consumption succeeds: sound 2, the "Success" alert with the
//     chips added, and the lobby's displays refreshed.
// A started purchase the store never recorded (cancelled, failed, or the
// game ended on the sheet) is dropped by the next inventory.
//
// A store may take its time to start: a purchase tapped before the billing
// set-up has answered waits for it (under the waiting indicator) and goes to
// the store once billing is supported; it fails as any purchase does ("Your
// purchase was failed") when billing is not supported, or when the set-up has
// not answered within kSetUpWaitSeconds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/task_owner.h"
#include "services/billing/billing_service.h"
#include "services/billing/granted_ledger.h"
#include "services/service_host.h"
#include "state/offer_records.h"

struct LocalizedSkuDetail {
  std::string _sku;
  std::string _price;
};

enum class OfferCheckResult { Valid, Expired, Failed };

class InAppPurchase : public platform::TaskOwner {
 public:
  static InAppPurchase* Inst;
  static constexpr int kPacks = 5;
  static constexpr const char* kLedgerKey = "grantedPurchases";
  static constexpr const char* kStartedKey = "pendingPurchases";
  // An offer gives at most what a pack may (as Zu_Amounts).
  static constexpr int64_t kMaxOfferChips = 1'000'000'000'000;
  // How long a purchase waits for the store's set-up (real time).
  static constexpr double kSetUpWaitSeconds = 30;

  // Where the public key comes from (base64 DER): read at the first check.
  using KeySource = std::function<std::string()>;

  // Registers with `billing` and starts it. Every purchase must verify against
  // the key of `publicKey`.
  InAppPurchase(ServiceHost host, billing::BillingService& billing, KeySource publicKey);
  ~InAppPurchase() override;
  InAppPurchase(const InAppPurchase&) = delete;
  InAppPurchase& operator=(const InAppPurchase&) = delete;

  void PurchasePack(int Packid);
  // Buys the pack of `offer` for the offer's chips (after its check).
  void PurchasePack(int Packid, const OfferDetail& offer);
  // Offers are shown and sold only with a check address, within 1..kMaxOfferChips
  // (an offer beyond that is refused with a log line, once per offer), and
  // until their expiry date on the game's clock.
  bool offerOnSale(const OfferDetail& offer);
  // Whole seconds from now to the offer's end (0 or less: it has ended).
  int64_t secondsUntilOfferEnds(const OfferDetail& offer) const;

  void onBillingSupported();
  void onBillingNotSupported(const std::string& error);
  void onQueryInventorySucceeded(const billing::Inventory& inventory);
  void onQueryInventoryFailed(const std::string& error);
  void onPurchaseSucceeded(const billing::Purchase& purchase);
  void onPurchaseFailed(int errorCode, const std::string& error);
  void onConsumePurchaseSucceeded(const billing::Purchase& purchase);
  void onConsumePurchaseFailed(const std::string& error);

  // Pack index 1..5 of a product id, or -1.
  int packIndex(const std::string& sku) const;
  // The local price of a pack's product id, when the store reported one.
  const std::string* localPrice(const std::string& sku) const;
  // The ledger holds the token (credited, or summarised and not waited for).
  bool granted(const std::string& token) const;
  int64_t grantedCount() const { return ledger_.size(); }
  const billing::GrantedLedger& ledger() const { return ledger_; }
  // The ledger as merged with a restored cloud record: set (and stored) by the restore's own save.
  void adoptLedger(billing::GrantedLedger ledger);
  void storeLedger();

  // A purchase started and not credited yet: what it credits.
  struct Started {
    std::string id;  // the developer payload it was started with
    int pack = 0;
    std::string offerId;  // empty: the pack alone
    int64_t chips = 0;
    int64_t startedMs = 0;
  };
  const std::vector<Started>& started() const { return started_; }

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
    // Dashboard.SetDashBoardData() when the lobby exists.
    std::function<void()> lobbyRefresh;
  } screens;

  // The promotions service's check that an offer is still valid; `done` runs
  // on the game loop. Empty (no check address): no offer is shown or sold.
  std::function<void(const std::string& offerId, std::function<void(OfferCheckResult)> done)> checkOffer;

 private:
  struct Verified {
    std::string productId;
    std::string token;
    std::string payload;
    int64_t timeMs = -1;
    int state = 0;
  };
  std::optional<Verified> verify(const billing::Purchase& purchase, std::string& why);
  const std::string& publicKey();
  bool isGranted(const Verified& v) const;
  // The started purchase `v` was started as, when its pack matches.
  const Started* startedFor(const Verified& v) const;
  int64_t chipsFor(const Verified& v) const;
  // Credits, records the token, drops its started purchase and saves; false
  // when the save failed (nothing credited then).
  bool grant(const Verified& purchase, int64_t chips);
  void settle(const billing::Purchase& purchase, bool fromInventory);
  void start(int pack, const OfferDetail* offer);
  void loadLedger();
  void loadStarted();
  void storeStarted();
  void dropStarted(const std::string& id);
  void waiting(bool on);
  void endBuying();
  // Sends the purchase in progress to the store, or keeps it for the set-up's answer.
  void askStore();
  void toast(const std::string& text);

  ServiceHost host_;
  billing::BillingService& billing_;
  KeySource keySource_;
  std::optional<std::string> publicKey_;
  billing::GrantedLedger ledger_;
  std::vector<Started> started_;
  std::vector<std::string> refusedOffers_;  // logged once each
  std::string buying_;  // product id of the purchase in progress
  std::string buyingId_;  // its started purchase
  enum class SetUp { Running, Supported, NotSupported } setUp_ = SetUp::Running;
  bool waitsForSetUp_ = false;  // the purchase in progress was not sent yet
  // Chips granted in this run whose "Success" alert waits for the consumption, by token.
  std::map<std::string, int64_t> announce_;
};
