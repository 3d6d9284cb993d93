// A special offer of the promotions service: more chips than usual for one of
// the chip packs. The promotions service fills GS.offerDetail in the service's
// order; the chip store shows an offer's badge on its pack's cell and the lobby
// may show an offer in its own popup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/datetime.h"

namespace platform {
class Picture;
}

struct OfferDetail {
  int64_t chips = 0;             // chips the offer gives (0 when the service's text is not a number)
  int64_t coins = 0;             // read and kept; not shown
  std::string background_image;  // banner picture address
  std::string close_button;      // close-button picture address
  std::string sku_id;            // product id of the pack the offer applies to
  std::string offer_id;          // sent back by the offer check
  // The moment it ends, on the game's clock. The service always sends one; an
  // offer made without one runs on.
  platform::LocalDateTime expirydate{9999, 12, 31, 23, 59, 59};
  int32_t sku_index = -1;        // pack index 1..5 of sku_id, or -1
  int32_t prob = 0;              // chance in percent that the lobby shows it on arrival
  std::shared_ptr<const platform::Picture> _offerMainTex;  // downloaded banner, or none
  std::shared_ptr<const platform::Picture> _closeTex;      // downloaded close button, or none
};
