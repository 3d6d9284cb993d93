// PurchaseSheet: the local store's own payment sheet, sliding up from the
// bottom edge over the game (like a phone store's, it outlives a screen change). It names the app, the product and its
// price; "confirm" pays, "cancel" (or the back key) declines. The store gets
// exactly one answer: a sheet that goes any other way (the game ends)
// answers as cancelled.
#pragma once

#include <functional>

#include "screens/ui_kit.h"
#include "services/billing/local_store.h"

class PurchaseSheet : public ui::PopupScreen {
 public:
  static PurchaseSheet* Inst;
  static constexpr platform::Vec2 kBody{760, 330};
  static constexpr double kSlideSeconds = 0.3;

  PurchaseSheet(platform::Scene& scene, billing::SheetRequest request, std::function<void(bool)> answer);
  ~PurchaseSheet() override;

  void OnSheetButtonClick(const std::string& name);

 private:
  void finish(bool confirmed);

  std::function<void(bool)> answer_;
  bool answered_ = false;
};

// The presenter the local store uses: a sheet over everything the game shows.
billing::SheetPresenter MakeSheetPresenter(platform::Scene& scene);
