// What a purchase credits, fixed when it starts: a pending purchase and the
// offer popup open when it is paid, a pending purchase across a quit or a
// kill, an offer's purchase recovered after a kill, offers beyond the cap,
// offers without a check address, offers that reach their expiry date, and
// replays past the ledger's kept tokens.
#include <limits>

#include "lobby/chips_store.h"
#include "lobby/dashboard.h"
#include "lobby/offer_ui.h"
#include "lobby/store_cell.h"
#include "screens/alert_ui.h"
#include "services/billing/rsa_signature.h"
#include "store_harness.h"

namespace {

using PurchaseTerms = StoreHarness;

std::string buyScript(int pack) {
  return "tap chipsStore\nwait 0.6\ntap pack" + std::to_string(pack) + "\nwait 0.4\n";
}

OfferDetail offerOn(int pack, int64_t chips, const std::string& id) {
  OfferDetail offer;
  offer.chips = chips;
  offer.sku_index = pack;
  offer.sku_id = "fennickquenzapack" + std::to_string(pack);
  offer.offer_id = id;
  offer.prob = 100;
  return offer;
}

TEST_F(PurchaseTerms, APendingPurchaseCreditsItsOwnPackWhateverPopupIsOpenWhenPaid) {
  startConfig.offerCheckURL = "http://127.0.0.1:9/services/checkoffer";  // answered by checkOffersAs
  open();
  checkOffersAs(OfferCheckResult::Valid);
  gs().offerDetail.push_back(offerOn(3, 250000, "pack3-offer"));
  store().behaviour().pendingSeconds = 3;
  const int64_t before = chips();
  // Pack 1 from the store's plain cell, paid later.
  run(buyScript(1) + "tap confirm\nwait 1\ntap close\nwait 0.7");
  ASSERT_EQ(chips(), before);
  // The pack 3 offer's popup is showing when the payment lands.
  gs().chooseSpecialOffer(0);
  gs().offerPrefeb(*Dashboard::Inst->dashboardPrefebUI);
  ASSERT_NE(OfferUI::Inst, nullptr);
  run("until Congratulations 5");
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[0]);
  EXPECT_TRUE(iap().started().empty());
}

// Killed (`stop`) or quit while a purchase is pending: the next start pays it and credits it once.
TEST_F(PurchaseTerms, APendingPurchaseInterruptedByAQuitOrAKillIsCreditedOnceAtTheNextStart) {
  for (const bool quit : {false, true}) {
    open();
    checkOffersAs(OfferCheckResult::Valid);
    gs().offerDetail.push_back(offerOn(2, 333333, "pending-offer"));
    store().behaviour().pendingSeconds = 4;
    const int64_t before = chips();
    run(buyScript(2) + "tap confirm\nwait 1");  // the offer's cell, checked, paid later
    ASSERT_EQ(store().owned().size(), 1u);
    if (quit) run("quit");
    stop();

    open();
    run("until Congratulations 8");
    EXPECT_EQ(chips(), before + 333333) << (quit ? "quit" : "kill");
    run("tap ok\nwait 2");
    EXPECT_TRUE(store().owned().empty());
    EXPECT_TRUE(iap().started().empty());
    stop();
    open();
    run("wait 6");
    EXPECT_EQ(chips(), before + 333333);
    freshData();
  }
}

TEST_F(PurchaseTerms, AnOfferRecoveredAfterAKillKeepsItsBonus) {
  open();
  checkOffersAs(OfferCheckResult::Valid);
  gs().offerDetail.push_back(offerOn(3, 250000, "weekend"));
  const int64_t before = chips();
  run(buyScript(3));
  // The store writes the paid purchase, and the game is killed before it hears of it.
  store().clearListener();
  run("tap confirm\nwait 1");
  ASSERT_EQ(store().owned().size(), 1u);
  ASSERT_EQ(chips(), before);
  stop();

  open();
  run("until Congratulations 5");
  EXPECT_EQ(chips(), before + 250000);
  EXPECT_TRUE(store().owned().empty());
}

// Paid under a key the game does not take (so owned, never credited), then
// started again twice: the offer's terms wait until the purchase verifies.
TEST_F(PurchaseTerms, AnOfferThatVerifiesOnlyAtALaterStartStillCreditsItsBonus) {
  startConfig.billingPublicKey = *billing::PublicKeyBase64(*billing::GenerateRsaKeyPem());
  open();
  checkOffersAs(OfferCheckResult::Valid);
  gs().offerDetail.push_back(offerOn(1, 12345, "later"));
  const int64_t before = chips();
  run(buyScript(1) + "tap confirm\nuntil \"Your purchase was failed\" 2\nwait 1");
  ASSERT_EQ(store().owned().size(), 1u);
  open();  // the same key again: the inventory cannot verify it either
  run("wait 1");
  ASSERT_EQ(chips(), before);
  startConfig.billingPublicKey.clear();  // the store's own key
  open();
  run("until Congratulations 3");
  EXPECT_EQ(chips(), before + 12345);
  EXPECT_TRUE(iap().started().empty());
}

TEST_F(PurchaseTerms, AnOfferBeyondTheCapIsRefusedAndThePackSellsAtItsOwnAmount) {
  struct Case {
    int64_t chips;
    bool onSale;
  };
  for (const Case c : {Case{std::numeric_limits<int64_t>::max(), false}, Case{InAppPurchase::kMaxOfferChips + 1, false},
                       Case{InAppPurchase::kMaxOfferChips, true}, Case{0, false}}) {
    open();
    checkOffersAs(OfferCheckResult::Valid);
    gs().offerDetail.push_back(offerOn(1, c.chips, "hostile"));
    const int64_t before = chips();
    const int64_t expected = c.onSale ? c.chips : gs().config().Zu_Amounts[0];
    EXPECT_EQ(state()["store"]["amounts"][0], expected) << c.chips;
    run(buyScript(1) + "tap confirm\nuntil Congratulations 3");
    EXPECT_EQ(chips(), before + expected) << c.chips;
    if (c.chips > InAppPurchase::kMaxOfferChips) {
      EXPECT_TRUE(logged("the offer hostile of " + std::to_string(c.chips) + " chips is refused"));
    }
    // Asked directly, the purchase service refuses it too.
    iap().PurchasePack(1, offerOn(1, c.chips, "hostile"));
    EXPECT_EQ(state()["purchase"]["sheet"].get<bool>(), c.onSale) << c.chips;
    freshData();
  }
}

TEST_F(PurchaseTerms, WithoutACheckAddressNoOfferIsShownOrSold) {
  open();
  ASSERT_TRUE(gs().config().offerCheckURL.empty());
  gs().offerDetail.push_back(offerOn(5, 2500000, "expired"));
  const auto& z = gs().config().Zu_Amounts;
  EXPECT_EQ(state()["store"]["offers"][4], nullptr);
  EXPECT_EQ(state()["store"]["amounts"][4], z[4]);
  // The lobby's draw never opens its popup.
  for (int i = 0; i < 20; ++i) Dashboard::Inst->CheckSpecialOffer();
  EXPECT_EQ(OfferUI::Inst, nullptr);
  const int64_t before = chips();
  run(buyScript(5) + "tap confirm\nuntil Congratulations 3");
  EXPECT_EQ(chips(), before + z[4]);
}

// An offer lasts until its expiry date on the game's clock: its cell, its popup
// and a check still on its way all follow that moment.
TEST_F(PurchaseTerms, AnOfferEndsOnItsCellAndItsPopupAtItsExpiryDate) {
  open();
  std::vector<std::function<void(OfferCheckResult)>> checks;
  iap().checkOffer = [&checks](const std::string&, std::function<void(OfferCheckResult)> done) {
    checks.push_back(std::move(done));
  };
  const auto now = [this] { return gs().host().clock.now(); };
  const auto& z = gs().config().Zu_Amounts;
  auto ending = [&](int pack, const std::string& id, int64_t seconds) {
    auto offer = offerOn(pack, 999999, id);
    offer.expirydate = now().addSeconds(seconds);
    return offer;
  };
  gs().offerDetail = {ending(2, "soon", 20), ending(4, "gone", 0)};
  // The lobby never draws an offer that has ended.
  gs().offerDetail[0].prob = 0;
  Dashboard::Inst->CheckSpecialOffer();
  EXPECT_EQ(OfferUI::Inst, nullptr);

  run("tap chipsStore\nwait 0.6");
  auto* store = ChipsStoreScript::Inst;
  ASSERT_NE(store, nullptr);
  auto& cells = store->_cellList;
  EXPECT_EQ(state()["store"]["offers"], (platform::Json{nullptr, "soon", nullptr, nullptr, nullptr}));
  const float rowGap = cells[1]->position().y - cells[2]->position().y;
  const auto endsAt = gs().offerDetail[0].expirydate;
  while (now().addSeconds(1) < endsAt) run("wait 1");
  EXPECT_TRUE(cells[1]->offerShown()) << "one second before its end";
  run("wait 1.1");
  EXPECT_GE(now(), endsAt);
  EXPECT_FALSE(cells[1]->offerShown()) << "ended at " << endsAt.format() << ", now " << now().format();
  EXPECT_EQ(cells[1]->size().y, StoreCell::kHeight);
  EXPECT_EQ(cells[1]->amountLabel->text(), StoreAmountText(z[1]));
  EXPECT_EQ(cells[1]->position().y - cells[2]->position().y,
            rowGap - (StoreCell::kOfferHeight - StoreCell::kHeight) / 2) << "the rows close up";
  EXPECT_EQ(state()["store"]["offers"], (platform::Json{nullptr, nullptr, nullptr, nullptr, nullptr}));
  // Its cell now sells the pack alone, unchecked.
  const int64_t before = chips();
  run("tap pack2\nwait 0.6\ntap confirm\nuntil Congratulations 3\ntap ok\nwait 0.5");
  EXPECT_TRUE(checks.empty());
  EXPECT_EQ(chips(), before + z[1]);

  // A check the service answers after the offer's end: expired, nothing bought.
  gs().offerDetail = {ending(3, "checked", 5)};
  gs().offerDetail[0].prob = 0;  // closing the store draws for an offer
  run("tap close\nwait 0.7\ntap chipsStore\nwait 0.6\ntap pack3\nwait 6");
  ASSERT_EQ(checks.size(), 1u);
  checks[0](OfferCheckResult::Valid);
  run("wait 0.5");
  EXPECT_EQ(state()["purchase"]["sheet"].get<bool>(), false);
  ASSERT_NE(AlertUI::Inst, nullptr);
  run("expect-text \"Offer expired! Please try after some times.\"\ntap ok\nwait 0.5\ntap close\nwait 0.7");

  // The popup fades out at its offer's end.
  gs().offerDetail = {ending(1, "popup", 10)};
  gs().chooseSpecialOffer(0);
  gs().offerPrefeb(PopupParent(scene()));
  run("wait 9");
  EXPECT_NE(OfferUI::Inst, nullptr);
  run("wait 1.7");
  EXPECT_EQ(OfferUI::Inst, nullptr);
  EXPECT_EQ(chips(), before + z[1]);
}

// The ledger as today's game left it after 10,000 grants: every token still counts.
TEST_F(PurchaseTerms, AReplayPastTenThousandGrantsIsRefused) {
  // Consumption fails in every run, so the signed purchases stay at hand.
  const std::string keepOwned = R"({"fail": ["consume"], "delaySeconds": 0.1})";
  open(keepOwned);
  run(buyScript(1) + "tap confirm\nwait 1");
  ASSERT_EQ(store().owned().size(), 1u);
  const billing::Purchase first = store().owned()[0];
  const int64_t afterFirst = chips();
  stop();
  {
    // The first token, then 9,999 others: a full ledger of the earlier format.
    auto prefs = platform::parseJson(*platform::readFile(data.path() / platform::Prefs::kFileName));
    ASSERT_TRUE(prefs);
    platform::Json list = platform::Json::array({first.purchaseToken});
    for (int i = 1; i < 10000; ++i) list.push_back("filler" + std::to_string(i));
    (*prefs)[InAppPurchase::kLedgerKey] = platform::toText(list);
    platform::writeFileAtomic(data.path() / platform::Prefs::kFileName, platform::toText(*prefs));
    std::filesystem::remove(data.path() / "prefs.json.bak");
  }
  open();
  run("wait 1");  // the owned first purchase is found granted: only consumed (which fails)
  const int64_t pack2 = gs().config().Zu_Amounts[1];
  run(buyScript(2) + "tap confirm\nwait 1");
  ASSERT_EQ(chips(), afterFirst + pack2);
  ASSERT_EQ(store().owned().size(), 2u);
  const billing::Purchase second = store().owned()[1];
  // Then more later grants (signed later) than are kept one by one: the second
  // purchase's token goes into the summary.
  billing::GrantedLedger ledger = iap().ledger();
  constexpr int kLater = billing::GrantedLedger::kKept + billing::GrantedLedger::kSlack;
  for (int i = 0; i < kLater; ++i) ledger.add({"later" + std::to_string(i), (int64_t{1} << 50) + i, 10});
  ASSERT_FALSE(ledger.holdsToken(second.purchaseToken));
  iap().adoptLedger(ledger);
  gs().SaveData();
  stop();
  open();
  for (int i = 0; i < 3; ++i) {
    iap().onPurchaseSucceeded(first);
    iap().onPurchaseSucceeded(second);
  }
  run("wait 1");
  EXPECT_EQ(chips(), afterFirst + pack2);
  EXPECT_EQ(iap().ledger().entries().size(), 10000 + billing::GrantedLedger::kKept);
  EXPECT_EQ(iap().grantedCount(), 10000 + 1 + kLater);
}

}  // namespace
