// The records of the promotions service: one entry of the maker's more-games
// list, and (state/offer_records.h) one special offer on a chip pack.
#pragma once

#include <string>

#include "state/offer_records.h"

struct MoreGames {
  std::string Appname;     // shown under the icon
  std::string AppIconUrl;  // the icon's address
  std::string AppUrl;      // opened when the entry is tapped
};
