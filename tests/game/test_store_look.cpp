// Screenshots of the chip store for a person to look at: the store with and
// without an offer, the purchase sheet, the success alert, the store over a
// match. Runs only when THOLA_STORE_SHOTS names a folder.
#include <cstdlib>

#include "store_harness.h"

namespace {

class StoreLook : public StoreHarness {
 protected:
  void shot(const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); }
  std::filesystem::path folder;
};

TEST_F(StoreLook, Screenshots) {
  const char* env = std::getenv("THOLA_STORE_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_STORE_SHOTS to a folder to take them";
  folder = env;

  open({}, platform::PlatformOptions::Backend::Offscreen);
  run("wait 0.6");
  shot("store_lobby");
  run("tap chipsStore\nwait 0.25");
  shot("store_opening");
  run("wait 0.5");
  shot("store");
  run("tap pack3\nwait 0.5");
  shot("store_sheet");
  run("tap confirm\nuntil Congratulations 3\nwait 0.6");
  shot("store_success");
  run("tap ok\nwait 0.5\ntap close\nwait 0.7");

  checkOffersAs(OfferCheckResult::Valid);  // offers show only where they can be checked
  OfferDetail offer;
  offer.chips = 250000;
  offer.sku_index = 2;
  offer.offer_id = "shot";
  gs().offerDetail.push_back(offer);
  run("tap chipsStore\nwait 0.7");
  shot("store_offer");
  run("tap close\nwait 0.7\ntap playNow\nuntil-screen Playing 10\nwait 2\ntap chipsStore\nwait 0.7");
  shot("store_match");
}

}  // namespace
