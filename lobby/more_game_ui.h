// More games: the maker's other games, one cell ("game0", "game1", ...) per
// entry of GS._moreGames, with its icon (downloaded; a placeholder and a
// spinner until it arrives) and its name. Tapping a cell opens its address.
// The popup opens with the common animation (the list kept at its start until
// the animation ends), sends "MoreGames", then adds the cells one by one,
// 0.2 s of real time apart. "close" and the back key close it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/button.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "screens/img_loader.h"
#include "screens/ui_kit.h"
#include "state/promotion_records.h"

class MoregameCell : public platform::Button {
 public:
  static constexpr platform::Vec2 kSize{196, 250};

  MoregameCell(platform::Scene& scene, std::string name);
  // The entry's icon download and name.
  void SetUp(const MoreGames& game);
  void OnAppBtnClick();

  IMGLoader* _img = nullptr;
  std::array<platform::Image*, 1> _icons{};  // placeholder shown until the icon arrives
  platform::Text* appName = nullptr;
  MoreGames _game;
};

class MoreGameUI : public ui::PopupScreen {
 public:
  static MoreGameUI* Inst;
  static constexpr double kCellGap = 0.2;  // real seconds between cells

  explicit MoreGameUI(platform::Scene& scene);
  ~MoreGameUI() override;

  void OnMoreGameCloseClick();
  void onAnimCompleted() override;

  platform::ScrollView* _moregamecellParent = nullptr;
  bool isAnim = true;

 private:
  platform::Sequence addCells();
  void layoutContent(size_t cells);
};

class InAppPurchase;
// The more-games and offer templates of GS; with a purchase service, also the
// offer check it runs before selling an offer and the open offer popup's chips.
void RegisterPromotionTemplates(class GS& gs, InAppPurchase* purchases);
