// The records of the promotions service: one entry of the maker's more-games
// list, and one special offer on a chip pack with its two pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/datetime.h"

namespace platform {
class Picture;
}

struct MoreGames {
  std::string Appname;     // shown under the icon
  std::string AppIconUrl;  // the icon's address
  std::string AppUrl;      // opened when the entry is tapped
};

struct OfferDetail {
  int64_t chips = 0;  // chips the offer gives
  int64_t coins = 0;  // read and kept, not shown
  std::string background_image;
  std::string close_button;
  std::string sku_id;    // product id of the pack
  std::string offer_id;  // sent back by the offer check
  platform::LocalDateTime expirydate;
  int32_t sku_index = -1;  // pack 1..5 of sku_id, -1 when it is no pack's
  int32_t prob = 0;        // chance in percent that the lobby shows it on arrival
  std::shared_ptr<const platform::Picture> _offerMainTex;  // the banner, once downloaded
  std::shared_ptr<const platform::Picture> _closeTex;      // the close button's picture
};
