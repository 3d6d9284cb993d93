// ChipsStoreScript: the chip store popup (GS.ChipsStorePrefeb), one while it
// is open (Inst). Five cells, pack 1 on top; cell i sells pack i + 1.
//
// When it opens: every cell gets its pack's chips (Zu_Amounts) and, when the
// store reported prices, its local price (else the layout's); each offer of
// GS.offerDetail naming a cell's pack puts its badge and chips on the cell
// (the last such offer wins), when offers are on sale at all (a check address
// is configured) and the offer's chips are within the cap. Then the common popup animation; until it ends
// the list is held at its top. Prices and offers are read once, at opening;
// an offer that reaches its expiry date while the store is open leaves its
// cell at that moment, and the rows close up.
//
// Closing (close button or the back key): the common closing animation, then
// CloseScreen destroys the store and, on a draw of 0..99 above 30 while the
// lobby exists, runs the lobby's special-offer draw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/scroll.h"
#include "screens/ui_kit.h"
#include "state/offer_records.h"

class StoreCell;

// What the store shows for one pack: its chips, its price and its offer.
struct StorePackView {
  int64_t chips = 0;      // the offer's chips when there is one, else the pack's
  int64_t actualChips = 0;
  std::string price;      // the store's local price, else the layout's
  const OfferDetail* offer = nullptr;
};
// The five packs as a store opened now would show them.
std::array<StorePackView, 5> StorePackViews();
// The layout's price text of pack i + 1 (shown when the store reports none).
const std::string& StoreLayoutPrice(size_t i);

class ChipsStoreScript : public ui::PopupScreen {
 public:
  static ChipsStoreScript* Inst;
  static constexpr platform::Vec2 kBody{980, 640};
  // Above this draw (0..99) a closing store runs the special-offer draw.
  static constexpr int32_t kOfferDrawAbove = 30;
  // Between two rows of the list.
  static constexpr float kRowGap = 10;

  explicit ChipsStoreScript(platform::Scene& scene);
  ~ChipsStoreScript() override;

  void onAnimCompleted() override;
  void CloseScreen() override;

  // {"prices", "amounts", "offers"} per cell, for the script state.
  platform::Json stateJson() const;

  std::vector<StoreCell*> _cellList;
  platform::ScrollView* view = nullptr;
  platform::Element* container = nullptr;
  bool isAnim = true;

 private:
  void buildCells();
  void layoutCells();
  void holdAtTop();
};
