// Configuration values of the game: addresses and texts that are not rules.
// They have defaults here and can be replaced as a whole when GS is created
// (a store build or a test may bring its own).
#pragma once

#include <filesystem>
#include <string>

#ifndef THOLA_VERSION_TEXT
#define THOLA_VERSION_TEXT "1.0"
#endif

struct GameConfig {
  // The application's version; saved with every save and read back as a float,
  // so it must stay a decimal number (digits with at most one point).
  std::string versionText = THOLA_VERSION_TEXT;
  // The game's own store page (also what sharing and rating point at).
  std::string androidAppLink = "https://play.google.com/store/apps/details?id=com.thola.cards";
  // The maker's developer page in the store.
  std::string storeLink = "https://play.google.com/store/apps/dev?id=thola.games";
  // Put in front of the store address when sharing.
  std::string shareText = "Come and play Thola with me! ";
  // Name sent to the promotions service.
  std::string gameName = "Thola";
  // The robot roster resource; empty = "robots.json" in the assets folder.
  std::filesystem::path rosterFile;
};
