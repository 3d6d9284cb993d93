// The game harness for the chip store: online (on any machine), the local
// store's signing key laid down before the start (making one takes a moment,
// so one key serves the whole test run).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "services/billing/local_store.h"
#include "services/billing/rsa_signature.h"
#include "services/in_app_purchase.h"

class StoreHarness : public GameHarness {
 protected:
  static const std::string& testKey() {
    static const std::string key = billing::GenerateRsaKeyPem().value_or("");
    return key;
  }

  // The configuration each open() starts with.
  GameConfig startConfig;

  std::filesystem::path storeFolder() { return data.path() / billing::LocalStore::kFolderName; }

  // Writes the key and, when given, the store's catalogue text, then starts in the lobby.
  GameApp& open(const std::string& catalogue = {},
               platform::PlatformOptions::Backend backend = platform::PlatformOptions::Backend::Headless) {
    std::filesystem::create_directories(storeFolder());
    if (!std::filesystem::exists(storeFolder() / "store-key.pem"))
      platform::writeFileAtomic(storeFolder() / "store-key.pem", std::string_view(testKey()));
    if (!catalogue.empty()) platform::writeFileAtomic(storeFolder() / "catalogue.json", std::string_view(catalogue));
    Start how;
    how.offline = false;
    how.backend = backend;
    how.config = startConfig;
    start(how);
    plat().network().assumeReachable(true);
    run("until-screen Dashboard 10");
    dropSignInPrompt();
    return *app;
  }

  // A fresh data folder, for the next case of a table.
  void freshData() {
    stop();
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
  }

  InAppPurchase& iap() { return app->purchases(); }
  // Offers are on sale only with a check address: this one answers `result` at once.
  void checkOffersAs(OfferCheckResult result) {
    iap().checkOffer = [result](const std::string&, std::function<void(OfferCheckResult)> done) { done(result); };
  }
  billing::LocalStore& store() { return app->localStore(); }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
  // The chips as saved on disk.
  int64_t chipsOnDisk() {
    const auto text = platform::readFile(data.path() / platform::Prefs::kFileName);
    if (!text) return -1;
    const auto prefs = platform::parseJson(*text);
    if (!prefs || !prefs->contains("playerInfo")) return -1;
    const auto profile = platform::parseJson((*prefs)["playerInfo"].get<std::string>());
    return profile ? (*profile)["myInfo"]["chip"].get<int64_t>() : -1;
  }
  std::vector<std::string> toastTexts() {
    std::vector<std::string> texts;
    for (const auto& t : toasts()) texts.push_back(t.text);
    return texts;
  }
  size_t toastCount(const std::string& text) {
    size_t n = 0;
    for (const auto& t : toasts()) n += t.text == text;
    return n;
  }

  // The analytics events sent so far in this run, in order.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    const platform::Json s = state();
    for (const auto& e : s["analytics"]) names.push_back(e.get<std::string>());
    return names;
  }
};
