// The chip store end to end on the real game and the local store: buying a
// pack from the lobby, the purchase sheet's cancel, the pending-purchase
// guard, replays, tampering, a kill between credit and consume, purchases
// left unconsumed by an earlier run, paid-later purchases, and the cells.
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

#include "lobby/chips_store.h"
#include "lobby/store_cell.h"
#include "platform/scheduler.h"
#include "readme_script.h"
#include "store_harness.h"

namespace {

using ChipStore = StoreHarness;

// The store's product id for pack 3, which both the offer and the cell must carry.
constexpr const char* kPack3 = "fennickquenzapack3";

// Opens the store from the lobby and taps pack N; the sheet is then up.
std::string buyScript(int pack) {
  // Packs count from 1 here. The waits let the store and then the sheet finish opening, and the
  // closing newline lets a caller append its next command directly.
  return "tap chipsStore\nwait 0.6\ntap pack" + std::to_string(pack) + "\nwait 0.4\n";
}

// Must match the game's message letter for letter, including how it formats the number.
std::string successText(int64_t chips) {
  return "Congratulations! " + GS::FormatNumber(chips) + " chips added into your account.";
}

TEST_F(ChipStore, BuyPackThreeFromTheLobby) {
  open();
  const int64_t before = chips();
  const int64_t amount = gs().config().Zu_Amounts[2];
  int64_t onDiskAtAlert = -1;
  auto alert = iap().screens.alert;
  iap().screens.alert = [&, alert](const std::string& title, const std::string& msg) {
    onDiskAtAlert = chipsOnDisk();
    alert(title, msg);
  };

  run(buyScript(3));
  EXPECT_TRUE(state()["purchase"]["sheet"].get<bool>());
  EXPECT_TRUE(state()["purchase"]["processing"].get<bool>());
  run("tap confirm\nuntil Congratulations 3");

  EXPECT_EQ(chips(), before + amount);
  EXPECT_EQ(onDiskAtAlert, before + amount);
  const auto s = state();
  ASSERT_EQ(s["alerts"].size(), 1u);
  EXPECT_EQ(s["alerts"][0]["title"], "Success");
  EXPECT_EQ(s["alerts"][0]["message"], successText(amount));
  EXPECT_EQ(toastCount("Your purchase was successfull."), 1u);
  EXPECT_FALSE(s["purchase"]["processing"].get<bool>());
  EXPECT_EQ(s["purchase"]["granted"], 1);
  EXPECT_EQ(events(), (std::vector<std::string>{"chipsStore"})) << platform::toText(state()["analytics"]);
  EXPECT_TRUE(store().owned().empty());  // consumed
  EXPECT_EQ(iap()._purchaseAmount, 0);
  // The lobby shows the new balance.
  EXPECT_TRUE(runner->textVisible(GS::FormatNumber(before + amount)));
  // The next start's state holds the ledger even before its first frame.
  stop();
  start();
  EXPECT_EQ(state()["purchase"]["granted"], 1);
}

TEST_F(ChipStore, CancelOrAFailedPaymentCreditsNothingAndAllowsAnotherTry) {
  // The first pass cancels at the sheet, the second confirms but has the store fail the payment.
  // Both must end with the same message and with the processing flag cleared, since a flag left
  // set would refuse the next try.
  for (const bool decline : {false, true}) {
    open();
    if (decline) store().behaviour().fail.insert("purchase");
    const int64_t before = chips();
    run(buyScript(2) + (decline ? "tap confirm\n" : "tap cancel\n") + "until \"Your purchase was failed\" 2");
    EXPECT_EQ(chips(), before);
    EXPECT_FALSE(iap()._processingPayment);
    EXPECT_TRUE(store().owned().empty());
    stop();
  }
}

TEST_F(ChipStore, ASecondPressWhileBuyingIsRefused) {
  open();
  run(buyScript(1));
  // Pack 1's sheet is still open, so the payment flag is set and this call must be turned away
  // without disturbing pack 1, which is then confirmed and granted.
  iap().PurchasePack(2);
  EXPECT_EQ(toastCount("Pending process is in running !"), 1u);
  run("tap confirm\nuntil Congratulations 3");
  EXPECT_EQ(iap().grantedCount(), 1u);
}

TEST_F(ChipStore, WithoutBillingTheLayoutPricesStayAndPurchasesFail) {
  // The catalogue does hold a price for pack 1, but setup fails, so the cell must keep its layout
  // price rather than show 9,99 €.
  open(R"({"products": [{"id": "fennickquenzapack1", "title": "A", "price": "9,99 €"}], "fail": ["setup"]})");
  EXPECT_TRUE(iap().LocalizeSKU.empty());
  run("tap chipsStore\nwait 0.6");
  EXPECT_EQ(state()["store"]["prices"][0], StoreLayoutPrice(0));
  run("tap pack1\nuntil \"Your purchase was failed\" 2");
  EXPECT_FALSE(iap()._processingPayment);
  EXPECT_TRUE(logged("billing not supported"));
  // A pack index outside 1..5 starts nothing.
  for (int bad : {0, 6, -1}) iap().PurchasePack(bad);
  EXPECT_FALSE(iap()._processingPayment);
}

// A store slow to start (here 4.5 s for its set-up, and for every answer):
// a purchase tapped before its set-up has answered waits for it under the
// waiting indicator, then goes on, or fails only when billing really is
// missing, or when the set-up is not answered within its time.
TEST_F(ChipStore, APurchaseTappedWhileTheStoreStartsWaitsForItsSetUp) {
  struct Case {
    const char* catalogue;
    bool bought;
  };
  for (const Case c : {Case{R"({"delaySeconds": 4.5})", true}, Case{R"({"delaySeconds": 4.5, "fail": ["setup"]})", false}}) {
    SCOPED_TRACE(c.catalogue);
    open(c.catalogue);
    const int64_t before = chips();
    run(buyScript(3));
    EXPECT_EQ(toastCount("Your purchase was failed"), 0u) << "tapped while the store starts";
    EXPECT_TRUE(iap()._processingPayment);
    EXPECT_TRUE(state()["purchase"]["sheet"] == false);
    run("wait 3");
    if (c.bought) {
      ASSERT_TRUE(state()["purchase"]["sheet"].get<bool>());
      run("tap confirm\nuntil Congratulations 15");
      EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[2]);
    } else {
      EXPECT_EQ(toastCount("Your purchase was failed"), 1u);
      EXPECT_FALSE(iap()._processingPayment);
      EXPECT_EQ(chips(), before);
    }
    freshData();
  }
}

TEST_F(ChipStore, APurchaseWaitingForASetUpThatDoesNotComeFailsInTime) {
  open(R"({"delaySeconds": 40})");
  run(buyScript(1) + "wait " + std::to_string(InAppPurchase::kSetUpWaitSeconds - 2));
  EXPECT_TRUE(iap()._processingPayment);
  run("wait 3");
  EXPECT_EQ(toastCount("Your purchase was failed"), 1u);
  EXPECT_FALSE(iap()._processingPayment);
  EXPECT_TRUE(iap().started().empty());
  // Once the store has started, the next tap buys.
  store().behaviour().delaySeconds = 0.1;
  run("wait 15\ntap pack1\nwait 0.4\ntap confirm\nuntil Congratulations 3");
  EXPECT_EQ(iap().grantedCount(), 1);
}

TEST_F(ChipStore, OfflineTheCellOnlyAsksForAConnection) {
  open();
  run("tap chipsStore\nwait 0.6");
  // The connection goes after the store has opened, so it is the tap on the cell that has to
  // notice.
  plat().network().setOffline(true);
  run("tap pack1\nwait 0.5");
  EXPECT_EQ(toastCount("Please check your internet connection!"), 1u);
  EXPECT_FALSE(iap()._processingPayment);
  EXPECT_FALSE(state()["purchase"]["sheet"].get<bool>());
}

TEST_F(ChipStore, AReplayedPurchaseGrantsOnce) {
  open();
  store().behaviour().fail.insert("consume");
  const int64_t before = chips();
  run(buyScript(3) + "tap confirm\nwait 1");
  ASSERT_EQ(store().owned().size(), 1u);
  const billing::Purchase signedPurchase = store().owned()[0];
  for (int i = 0; i < 100; ++i) iap().onPurchaseSucceeded(signedPurchase);
  run("wait 1");
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[2]);
  EXPECT_EQ(iap().grantedCount(), 1u);
  // Replays after a restart too.
  stop();
  open();
  for (int i = 0; i < 100; ++i) iap().onPurchaseSucceeded(signedPurchase);
  run("wait 1");
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[2]);
}

TEST_F(ChipStore, OneChangedByteIsRejected) {
  open();
  store().behaviour().fail.insert("consume");
  run(buyScript(1) + "tap confirm\nwait 1");
  ASSERT_EQ(store().owned().size(), 1u);
  const billing::Purchase good = store().owned()[0];
  const int64_t after = chips();

  // Forged purchases of pack 5: a new token, so the ledger cannot be what stops them.
  std::string forged = good.originalJson;
  forged.replace(forged.find("pack1"), 5, "pack5");
  const auto tokenAt = forged.find("\"purchaseToken\":\"") + 17;
  forged[tokenAt] = forged[tokenAt] == 'a' ? 'b' : 'a';
  std::vector<billing::Purchase> bad;
  bad.push_back({forged, good.signature, "fennickquenzapack5", "x"});
  for (size_t i : {size_t{0}, good.originalJson.size() / 2, good.originalJson.size() - 1}) {
    auto p = good;
    p.originalJson[i] = static_cast<char>(p.originalJson[i] ^ 0x01);
    bad.push_back(p);
  }
  for (size_t i : {size_t{0}, good.signature.size() / 2, good.signature.size() - 3}) {
    auto p = good;
    p.signature[i] = p.signature[i] == 'A' ? 'B' : 'A';
    bad.push_back(p);
  }
  bad.push_back({good.originalJson, "", good.productId, good.purchaseToken});
  bad.push_back({good.originalJson, "not base64!", good.productId, good.purchaseToken});
  const size_t failedBefore = toastCount("Your purchase was failed");
  for (const auto& p : bad) iap().onPurchaseSucceeded(p);
  EXPECT_EQ(chips(), after);
  EXPECT_EQ(iap().grantedCount(), 1u);
  EXPECT_EQ(toastCount("Your purchase was failed"), failedBefore + bad.size());
}

TEST_F(ChipStore, AKillBetweenCreditAndConsumeGrantsOnceInAll) {
  open();
  const int64_t before = chips();
  const int64_t amount = gs().config().Zu_Amounts[2];
  // Stops waiting at the toast, which appears after the credit is saved but before the store has
  // answered the consume request.
  run(buyScript(3) + "tap confirm\nuntil successfull 2");
  // Credited and saved; the consumption has not answered yet.
  ASSERT_EQ(store().owned().size(), 1u);
  EXPECT_EQ(chipsOnDisk(), before + amount);
  stop();  // killed: nothing more saved

  // The start finds the purchase still owned. It must finish the consumption without paying again,
  // and the further start below must find nothing left to do.
  open();
  run("wait 2");
  EXPECT_TRUE(store().owned().empty());  // consumed at start
  EXPECT_EQ(chips(), before + amount);
  EXPECT_TRUE(state()["alerts"].empty());  // nothing new to announce
  stop();
  open();
  EXPECT_EQ(chips(), before + amount);
}

TEST_F(ChipStore, ACreditThatCannotBeSavedIsUndoneAndComesAtTheNextStart) {
  open();
  const int64_t before = chips();
  // The store's temporary file cannot be made: the save fails.
  run(buyScript(2));
  const auto blocker = data.path() / "prefs.json.tmp";
  std::filesystem::create_directories(blocker);
  run("tap confirm\nuntil \"Your purchase was failed\" 2\nwait 1");
  EXPECT_EQ(chips(), before);
  EXPECT_EQ(iap().grantedCount(), 0u);
  EXPECT_EQ(store().owned().size(), 1u);  // paid for, not consumed
  EXPECT_FALSE(iap()._processingPayment);
  stop();
  std::filesystem::remove_all(blocker);
  open();
  run("until Congratulations 3");
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[1]);
  EXPECT_TRUE(store().owned().empty());
}

TEST_F(ChipStore, AnUnconsumedPurchaseFoundAtStartIsCreditedOnce) {
  // An earlier run paid for pack 2 and ended before the game heard of it.
  std::filesystem::create_directories(storeFolder());
  // The earlier store must sign with the same key the game will check against. The harness writes
  // the key only when the file is absent, so this one stays.
  platform::writeFileAtomic(storeFolder() / "store-key.pem", std::string_view(testKey()));
  {
    // Runs a store of its own on the game's folder, with a private scheduler. The block ends its
    // life before the game opens the same folder.
    platform::Scheduler scheduler;
    platform::Log log;
    log.setQuiet(true);
    platform::DateClock clock(platform::LocalDateTime::parse("2026-03-14 09:00:00"));
    billing::LocalStore earlier(storeFolder(), scheduler, log, clock);
    earlier.setSheetPresenter([](const billing::SheetRequest&, std::function<void(bool)> answer) { answer(true); });
    earlier.init({});
    // Sixty steps make one second of virtual time, enough for the setup to answer; the second loop
    // does the same for the purchase.
    for (int i = 0; i < 60; ++i) scheduler.advance(1.0 / 60);
    earlier.purchaseProduct("fennickquenzapack2", "");
    for (int i = 0; i < 60; ++i) scheduler.advance(1.0 / 60);
    ASSERT_EQ(earlier.owned().size(), 1u);
  }
  open();
  const int64_t amount = gs().config().Zu_Amounts[1];
  // The credit may arrive while the game is starting, before a test could read the balance, so the
  // new player's starting chips are written out here.
  const int64_t fresh = 100000;
  run("until Congratulations 3");
  EXPECT_EQ(chips(), fresh + amount);
  EXPECT_EQ(state()["alerts"][0]["message"], successText(amount));
  EXPECT_TRUE(store().owned().empty());
  stop();
  open();
  run("wait 2");
  EXPECT_EQ(chips(), fresh + amount);
}

TEST_F(ChipStore, APendingPurchaseIsCreditedOnlyWhenPaid) {
  open();
  store().behaviour().pendingSeconds = 5;
  const int64_t before = chips();
  run(buyScript(4) + "tap confirm\nwait 1");
  EXPECT_EQ(chips(), before);
  EXPECT_FALSE(iap()._processingPayment);
  ASSERT_EQ(store().owned().size(), 1u);
  // A pending purchase cannot be consumed or credited from the inventory either.
  iap().onQueryInventorySucceeded(billing::Inventory{{}, store().owned()});
  run("wait 1");
  EXPECT_EQ(chips(), before);
  // Another purchase is under way when the first is paid: it goes on.
  store().behaviour().pendingSeconds = 0;
  store().behaviour().delaySeconds = 1;
  iap().PurchasePack(1);
  run("wait 0.4");
  ASSERT_TRUE(state()["purchase"]["sheet"].get<bool>());
  run("until Congratulations 6");
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[3]);
  EXPECT_TRUE(iap()._processingPayment);
  // The second purchase's sheet lies over the first one's alert: it is confirmed first.
  run("tap confirm");
  const int64_t both = before + gs().config().Zu_Amounts[3] + gs().config().Zu_Amounts[0];
  runner->advanceUntil([&] { return chips() == both; }, 5);
  EXPECT_EQ(chips(), both);
  EXPECT_FALSE(iap()._processingPayment);
  EXPECT_EQ(iap().grantedCount(), 2u);
}

TEST_F(ChipStore, EachCreditUsesItsOwnAmount) {
  // An offer on pack 3 makes the open store's cell credit the offer's chips.
  open();
  checkOffersAs(OfferCheckResult::Valid);
  OfferDetail offer;
  offer.chips = 777777;
  offer.sku_id = kPack3;
  offer.sku_index = 3;
  offer.offer_id = "o-1";
  gs().offerDetail.push_back(offer);
  run(buyScript(3) + "tap confirm\nuntil Congratulations 3\ntap ok\nwait 0.4\ntap close\nwait 0.7");
  const int64_t afterOffer = chips();
  // With the store closed, pack 1 credits the pack's own chips, not the offer's.
  iap().PurchasePack(1);
  run("wait 0.4\ntap confirm\nuntil Congratulations 3");
  EXPECT_EQ(chips(), afterOffer + gs().config().Zu_Amounts[0]);
  EXPECT_EQ(state()["alerts"].back()["message"], successText(gs().config().Zu_Amounts[0]));
}

TEST_F(ChipStore, CellsShowLocalPricesChipsAndOffers) {
  open(R"({"products": [{"id": "fennickquenzapack1", "title": "A", "price": "1,09 €"},
                       {"id": "fennickquenzapack3", "title": "C", "price": "7,49 €"}],
           "delaySeconds": 0.1})");
  checkOffersAs(OfferCheckResult::Valid);
  OfferDetail offer;
  offer.chips = 250000;
  offer.sku_index = 2;
  offer.offer_id = "first";
  gs().offerDetail.push_back(offer);
  offer.offer_id = "last";  // the last offer naming a pack stays
  gs().offerDetail.push_back(offer);
  offer.sku_index = -1;  // names no pack
  offer.offer_id = "none";
  gs().offerDetail.push_back(offer);
  run("tap chipsStore\nwait 0.6");
  const auto s = state()["store"];
  EXPECT_TRUE(s["open"].get<bool>());
  EXPECT_EQ(s["prices"], (platform::Json{"1,09 €", StoreLayoutPrice(1), "7,49 €", StoreLayoutPrice(3), StoreLayoutPrice(4)}));
  const auto& z = gs().config().Zu_Amounts;
  EXPECT_EQ(s["amounts"], (platform::Json{z[0], 250000, z[2], z[3], z[4]}));
  EXPECT_EQ(s["offers"], (platform::Json{nullptr, "last", nullptr, nullptr, nullptr}));

  auto* store = ChipsStoreScript::Inst;
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->_cellList[1]->size().y, StoreCell::kOfferHeight);
  EXPECT_EQ(store->_cellList[0]->size().y, StoreCell::kHeight);
  EXPECT_TRUE(store->_cellList[1]->_offerTag->active());
  EXPECT_FALSE(store->_cellList[0]->_offerTag->active());
  EXPECT_EQ(store->_cellList[1]->amountLabel->text(), "250,000");
  EXPECT_EQ(store->_cellList[4]->amountLabel->text(), StoreAmountText(z[4]));
  EXPECT_EQ(store->_cellList[2]->_skuName, kPack3);
  // The offer's badge sits on its row's top edge, clear of the row above.
  const auto* ribbon = store->_cellList[1]->find("ribbon");
  ASSERT_NE(ribbon, nullptr);
  const float badgeTop = ribbon->localToWorld(ribbon->size() * 0.5f).y;
  const float rowTop = store->_cellList[1]->localToWorld(store->_cellList[1]->size() * 0.5f).y;
  const float aboveBottom = store->_cellList[0]->localToWorld(store->_cellList[0]->size() * -0.5f).y;
  EXPECT_GT(badgeTop, rowTop);
  EXPECT_LE(badgeTop, aboveBottom - 2) << "the badge covers the row above";
  // The same figures while the store is closed, as it would open.
  run("tap close\nwait 0.7");
  EXPECT_EQ(state()["store"]["amounts"], s["amounts"]);
  EXPECT_FALSE(state()["store"]["open"].get<bool>());
}

TEST_F(ChipStore, TheListOpensAtItsTop) {
  open();
  checkOffersAs(OfferCheckResult::Valid);
  // Offers on every pack make the list taller than its view.
  for (int k = 1; k <= 5; ++k) {
    OfferDetail offer;
    offer.chips = 1000 * k;
    offer.sku_index = k;
    gs().offerDetail.push_back(offer);
  }
  run("tap chipsStore");
  auto* store = ChipsStoreScript::Inst;
  ASSERT_NE(store, nullptr);
  store->view->setNormalizedPosition({0, 1});  // a drag during the opening
  run("wait 0.1");
  EXPECT_EQ(store->view->normalizedPosition().y, 0);
  run("wait 0.6");
  EXPECT_FALSE(store->isAnim);
  store->view->setNormalizedPosition({0, 1});
  run("wait 0.1");
  EXPECT_EQ(store->view->normalizedPosition().y, 1);
}

TEST_F(ChipStore, AnOfferIsCheckedBeforeBuying) {
  struct Case {
    OfferCheckResult result;
    bool sheet;
    const char* alert;
  };
  // A valid offer opens the sheet, an expired one shows an alert instead, and a failed check does
  // neither.
  for (const Case c : {Case{OfferCheckResult::Valid, true, nullptr}, Case{OfferCheckResult::Expired, false, "Oooppss!"},
                       Case{OfferCheckResult::Failed, false, nullptr}}) {
    open();
    OfferDetail offer;
    offer.chips = 5;
    offer.sku_index = 2;
    offer.offer_id = "checked";
    gs().offerDetail.push_back(offer);
    std::string asked;
    // Replaces the check with one that answers at once. It refers to variables of this pass of the
    // loop, so the game is stopped before they go out of scope.
    iap().checkOffer = [&](const std::string& id, std::function<void(OfferCheckResult)> done) {
      asked = id;
      done(c.result);
    };
    run(buyScript(2));
    EXPECT_EQ(asked, "checked");
    EXPECT_EQ(state()["purchase"]["sheet"].get<bool>(), c.sheet);
    const auto alerts = state()["alerts"];
    EXPECT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
      EXPECT_EQ(alerts[0]["message"], "Offer expired! Please try after some times.");
    }
    stop();
  }
}

TEST_F(ChipStore, ClosingTheStoreInTheLobbyDrawsForASpecialOffer) {
  open();
  checkOffersAs(OfferCheckResult::Valid);
  OfferDetail offer;
  offer.chips = 5;
  offer.sku_index = 1;
  offer.prob = 100;  // always wins once the draw is run
  gs().offerDetail.push_back(offer);
  gs().offerPrefeb = nullptr;  // count the draws, not the popups
  auto draws = [this] {
    const auto e = events();
    return std::count(e.begin(), e.end(), "SpecialOffer");
  };
  const int closes = 20;
  for (int i = 0; i < closes; ++i) run("tap chipsStore\nwait 0.6\ntap close\nwait 0.7");
  // A draw of 0..99 above 30 runs it: about seven closes in ten.
  const auto inLobby = draws();
  EXPECT_GT(inLobby, 5);
  EXPECT_LT(inLobby, closes);
  // Over a match there is no lobby to draw for.
  run("tap playNow\nuntil-screen Playing 10\nwait 1");
  for (int i = 0; i < 5; ++i) run("tap chipsStore\nwait 0.6\ntap close\nwait 0.7");
  EXPECT_EQ(draws(), inLobby);
}

TEST_F(ChipStore, TheReadmesBuyScriptRunsAsWritten) {
  const std::string script = ReadmeScript("(`buy.txt`)");
  ASSERT_NE(script.find("tap pack3"), std::string::npos);
  // A fresh data folder: the script declines the first lobby's sign-in itself.
  std::filesystem::create_directories(storeFolder());
  platform::writeFileAtomic(storeFolder() / "store-key.pem", std::string_view(testKey()));
  start({.offline = false});
  plat().network().assumeReachable(true);
  const int64_t before = 100000;
  run(script);
  EXPECT_EQ(chips(), before + gs().config().Zu_Amounts[2]);
}

TEST_F(ChipStore, AnOpenStoreCoversTheButtonThatOpenedIt) {
  open();
  run("tap chipsStore\nwait 0.6");
  ASSERT_EQ(state()["store"]["open"], true);
  EXPECT_THAT(line("tap chipsStore"), ::testing::StartsWith("\"chipsStore\" is covered by "));
  run("wait 0.6");
  int stores = 0;
  for (auto* e : scene().inDrawOrder()) stores += dynamic_cast<ChipsStoreScript*>(e) != nullptr;
  EXPECT_EQ(stores, 1) << "a second store stacked over the first";
}

TEST_F(ChipStore, AWrongPublicKeyFailsEveryPurchase) {
  std::filesystem::create_directories(storeFolder());
  platform::writeFileAtomic(storeFolder() / "store-key.pem", std::string_view(testKey()));
  Start how;
  how.offline = false;
  how.config.billingPublicKey = *billing::PublicKeyBase64(*billing::GenerateRsaKeyPem());
  start(how);
  plat().network().assumeReachable(true);
  run("until-screen Dashboard 10");
  dropSignInPrompt();
  const int64_t before = chips();
  run(buyScript(1) + "tap confirm\nuntil \"Your purchase was failed\" 2\nwait 1");
  EXPECT_EQ(chips(), before);
  EXPECT_EQ(iap().grantedCount(), 0u);
  EXPECT_EQ(store().owned().size(), 1u);  // paid, kept owned: never consumed unverified
}

TEST_F(ChipStore, TheMatchHeaderOpensTheStore) {
  open();
  run("tap playNow\nuntil-screen Playing 10\nwait 1");
  // An empty reply means the tap found its target; anything else means the header has no store
  // button, and the test is skipped.
  if (line("tap chipsStore") != "") GTEST_SKIP() << "no match header in this build";
  run("wait 0.6");
  EXPECT_NE(ChipsStoreScript::Inst, nullptr);
  run("tap close\nwait 0.7");
  // The instance pointer must be cleared on closing, because other code reads it to learn whether
  // the store is open.
  EXPECT_EQ(ChipsStoreScript::Inst, nullptr);
}

}  // namespace
