// Configuration values of the game: service addresses, tokens, store links,
// the billing public key and the chips of the five packs. They have built-in
// defaults here; a player or an operator replaces any of them with one JSON
// file (--config FILE, else "thola.json" in the data folder), and a test may
// hand in its own set.
//
// The defaults point nowhere: no service address is set, so a plain start sends
// nothing over the network. A value of the wrong kind in the file gets a log
// line and its default, never a stop. Tokens are secrets: their values are
// never written to the log.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/json.h"

#ifndef THOLA_VERSION_TEXT
#define THOLA_VERSION_TEXT "1.0"
#endif

namespace platform {
class Log;
}

struct GameConfig {
  static constexpr const char* kFileName = "thola.json";

  // The application's version; saved with every save and read back as a float,
  // so it must stay a decimal number (digits with at most one point).
  std::string versionText = THOLA_VERSION_TEXT;

  // Promotions service: the more-games list, the offer list and the offer
  // check. Empty: the request is never sent.
  std::string moregameURL;
  std::string offerURL;
  std::string offerCheckURL;
  // Name sent to the promotions service.
  std::string gameName = "Thola";
  // Access tokens of the promotions service (secrets: never logged).
  std::string moreGamesToken;
  std::string offerToken;

  // The game's own store page (also what sharing and rating point at).
  std::string androidAppLink = "https://play.google.com/store/apps/details?id=com.thola.cards";
  // Put in front of the store address when sharing.
  std::string shareText = "Come and play Thola with me! ";
  // The maker's developer page in the store.
  std::string storePage = "https://play.google.com/store/apps/dev?id=thola.games";

  // The store's RSA public key (base64 of its DER form) every purchase is
  // verified against. Empty: the key the local store publishes in its folder.
  std::string billingPublicKey;

  // Chips credited by packs 1..5, in pack order.
  std::array<int64_t, 5> Zu_Amounts = {10000, 50000, 150000, 400000, 1000000};

  // The games service's chip leaderboard.
  std::string leaderBoardID = "thola_chips";
  // The robot roster resource; empty = "robots.json" in the assets folder.
  // Not a key of the file: tests point it at the source tree.
  std::filesystem::path rosterFile;
  // The local rewarded-video provider: seconds until a requested video has
  // loaded, seconds it plays before it may be closed, and a switch that makes
  // every load fail (for tests). The placement ids are the ad network's.
  double advertLoadSeconds = 1.5;
  double advertPlaySeconds = 5.0;
  bool advertFails = false;
  std::string bannerPlacementId;
  std::string rewardedPlacementId;
};

// The configuration from a JSON object: every known key that holds a good
// value replaces its default; a bad value, an unknown key or a text that is
// not a JSON object gets a log line (naming the key, never a token's value).
GameConfig GameConfigFromJson(const platform::Json& json, platform::Log& log);
GameConfig GameConfigFromText(const std::string& text, const std::string& source, platform::Log& log);

// The configuration a run uses: `file` when given (nullopt when it cannot be
// read), else "thola.json" in `dataFolder` when it exists, else the defaults.
std::optional<GameConfig> LoadGameConfig(const std::optional<std::filesystem::path>& file,
                                         const std::filesystem::path& dataFolder, platform::Log& log);
