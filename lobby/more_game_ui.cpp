/*
 * Shows a sideways list of other games and registers the popups that promote games and offers.
 * MoreGameUI sizes its list for the known number of games, then a timed sequence adds one
 * MoregameCell after another; each cell loads its icon and opens its game's address when pressed.
 * While the popup's opening animation runs, the list is held at its start.
 * RegisterPromotionTemplates gives GS the functions that create both popups and, when offers can
 * be checked, connects purchases to the promotion service.
 */
#include "lobby/more_game_ui.h"

#include <algorithm>

#include "lobby/offer_ui.h"
#include "lobby/promotion_pictures.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "services/in_app_purchase.h"
#include "services/promotions.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

MoreGameUI* MoreGameUI::Inst = nullptr;

namespace {

constexpr Vec2 kBody{1000, 520};
constexpr Vec2 kList{900, 300};
constexpr float kCellStep = MoregameCell::kSize.x + 24;
constexpr float kIcon = 150;
// The list's well sits midway between the caption and the popup's bottom edge.
constexpr float kCaptionY = kBody.y / 2 - 92;
constexpr float kCaptionHeight = 32;
// With the caption at 168 and 32 high, its lower edge is 152; midway between that and the popup's
// bottom at -260 is -54.
constexpr float kListY = (kCaptionY - kCaptionHeight / 2 - kBody.y / 2) / 2;

}  // namespace

MoregameCell::MoregameCell(platform::Scene& scene, std::string name) : Button(scene, std::move(name)) {
  setSize(kSize);
  ui::MakePanel(*this, "frame", kSize, ui::PanelStyle::Dark);
  auto& glow = ui::MakePicture(*this, "glow", "ui/glow", {190, 190});
  glow.setPosition({0, 34});
  glow.setOpacity(0.35f);
  _icons[0] = &ui::MakePicture(*this, "placeholder", "promo/icon_placeholder", {kIcon, kIcon});
  _icons[0]->setPosition({0, 34});
  _img = &add<IMGLoader>("img", Vec2{kIcon, kIcon});
  _img->setPosition({0, 34});
  _img->icon->setCornerRadius(26);
  appName = &ui::MakeLabel(*this, "", 21, pal::kCream, true);
  appName->setName("appName");
  appName->setSize({kSize.x - 16, 28});
  appName->setPosition({0, -78});
  setOnClick([this] { OnAppBtnClick(); });
}

void MoregameCell::SetUp(const MoreGames& game) {
  // The cell keeps the game's data itself, because the press that needs the address comes long
  // after SetUp.
  _game = game;
  appName->setText(game.Appname);
  _img->LoadIMG(game.AppIconUrl, PromotionPictures());
  // The placeholder stays until the icon is shown over it.
}

void MoregameCell::OnAppBtnClick() {
  GS::Inst->PlaySFX(0);
  GS::Inst->OpenUrl(_game.AppUrl);
}

MoreGameUI::MoreGameUI(platform::Scene& scene) : PopupScreen(scene, "MoreGameUI", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "More Games", 420);
  ui::MakeCornerClose(body, "close").setOnClick([this] { OnMoreGameCloseClick(); });
  auto& caption = ui::MakeLabel(body, "More card games from the makers of Thola", 24, pal::kMuted);
  caption.setName("caption");
  caption.setSize({800, kCaptionHeight});
  caption.setPosition({0, kCaptionY});

  auto& well = ui::MakePanel(body, "well", {kList.x + 28, kList.y + 28}, ui::PanelStyle::Dark);
  well.setPosition({0, kListY});
  well.setOpacity(0.55f);
  _moregamecellParent = &body.add<platform::ScrollView>("list");
  _moregamecellParent->setSize(kList);
  _moregamecellParent->setPosition({0, kListY});
  // The content gets its full width before any cell exists, since addCells reads that width to
  // place the cells and it must not change while they appear.
  layoutContent(GS::Inst->_moreGames.size());
  setOnBack([this] { OnMoreGameCloseClick(); });

  // Keep the list at its start while the popup grows.
  atFrameEnd([this] {
    // Runs at each frame end until onAnimCompleted cancels it by the name "holdList"; after that
    // the player's scrolling is left alone.
    if (isAnim) _moregamecellParent->setNormalizedPosition({0, 0});
  }, "holdList");
  GS::Inst->FabricCustomeEvents("MoreGames");
  start(addCells());
}

MoreGameUI::~MoreGameUI() {
  if (Inst == this) Inst = nullptr;
}

void MoreGameUI::layoutContent(size_t cells) {
  // Each cell takes one step, and the extra 24 makes the margins at both ends equal. The width
  // never falls below the visible 900.
  const float width = std::max(kList.x, static_cast<float>(cells) * kCellStep + 24);
  _moregamecellParent->content().setSize({width, kList.y});
}

platform::Sequence MoreGameUI::addCells() {
  // A copy: the list may be replaced by a late reply while the cells appear.
  const std::vector<MoreGames> games = GS::Inst->_moreGames;
  auto& content = _moregamecellParent->content();
  const float width = content.size().x;
  // Few games sit centred; many start at the left edge and scroll.
  const float used = static_cast<float>(games.size()) * kCellStep - 24;
  // The test uses the same sum as layoutContent, so the two must change together. Were the step
  // 224, three games would need 696, fit, and start at -324; five would need 1144 and start at
  // -548, 24 inside the content's left edge.
  const float left = games.size() * kCellStep + 24 <= kList.x ? -used / 2 : -width / 2 + 24;
  for (size_t i = 0; i < games.size(); ++i) {
    auto& cell = content.add<MoregameCell>("game" + std::to_string(i));
    cell.setPosition({left + MoregameCell::kSize.x / 2 + static_cast<float>(i) * kCellStep, 0});
    cell.SetUp(games[i]);
    // The pause is in real time, unlike the lobby's game-time timers, and follows each cell, so
    // the first one appears without a wait.
    co_await platform::waitReal(kCellGap);
  }
}

void MoreGameUI::onAnimCompleted() {
  isAnim = false;
  cancel("holdList");
}

void MoreGameUI::OnMoreGameCloseClick() {
  GS::Inst->PlaySFX(0);
  onCloseScreen();
}

// The two popup templates are registered in every case; purchases may be null, and then only the
// offer check is left out.
void RegisterPromotionTemplates(GS& gs, InAppPurchase* purchases) {
  gs.moreGamePrefeb = [](platform::Element& parent) -> platform::Element& {
    auto& popup = parent.add<MoreGameUI>();
    popup.open();
    return popup;
  };
  gs.offerPrefeb = [](platform::Element& parent) -> platform::Element& {
    auto& popup = parent.add<OfferUI>();
    popup.open();
    return popup;
  };
  // Without a check address no offer is shown or sold.
  if (!purchases || gs.config().offerCheckURL.empty()) return;
  purchases->checkOffer = [](const std::string& offerId, std::function<void(OfferCheckResult)> done) {
    // With no promotion service the caller is answered at once with Failed, so it is not left
    // waiting for a reply.
    if (!PromotionService::Inst) return done(OfferCheckResult::Failed);
    PromotionService::Inst->CheckOfferId(offerId, [done = std::move(done)](promotions::OfferCheck r) {
      // Only Valid and Expired pass through as they are; every other result counts as Failed.
      done(r == promotions::OfferCheck::Valid     ? OfferCheckResult::Valid
           : r == promotions::OfferCheck::Expired ? OfferCheckResult::Expired
                                                  : OfferCheckResult::Failed);
    });
  };
}
