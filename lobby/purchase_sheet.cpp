/*
 * Shows a purchase request as a sheet over the game and hands the player's choice back through a
 * callback. The function from MakeSheetPresenter adds the sheet to the scene's persistent layer,
 * opens it, then slides and fades it in. The two buttons and the back key meet in
 * OnSheetButtonClick, which answers through finish and then slides the sheet out. The destructor
 * calls finish too, and answered_ keeps the callback to a single call whichever comes first.
 */
#include "lobby/purchase_sheet.h"

#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Color;
using platform::Vec2;
namespace pal = ui::palette;

PurchaseSheet* PurchaseSheet::Inst = nullptr;

namespace {

constexpr Color kSheet = Color::rgba8(248, 248, 246);
constexpr Color kRule = Color::rgba8(222, 222, 218);
constexpr Color kDark = Color::rgba8(32, 33, 36);
constexpr Color kGrey = Color::rgba8(95, 99, 104);
constexpr Color kAccent = Color::rgba8(1, 135, 95);

// Positions are centres, so a left-aligned text starts half a box width left of `at`: 400 wide at
// left + 310 starts at left + 110, clear of the app icon, which ends at left + 91.
platform::Text& sheetLabel(platform::Element& parent, std::string text, float size, Color colour, bool bold,
                           platform::TextAlign align, Vec2 box, Vec2 at) {
  auto& label = ui::MakeLabel(parent, std::move(text), size, colour, bold);
  label.setShadow({0, 0, 0, 0});
  label.setAlign(align);
  label.setSize(box);
  label.setPosition(at);
  return label;
}

}  // namespace

// Anim::Own leaves the entrance to the presenter and the exit to OnSheetButtonClick. The request
// is read only while building; the callback is kept until finish.
PurchaseSheet::PurchaseSheet(platform::Scene& scene, billing::SheetRequest request, std::function<void(bool)> answer)
    : PopupScreen(scene, "PurchaseSheet", kBody, Anim::Own), answer_(std::move(answer)) {
  Inst = this;
  // Darker than a popup's: the game behind waits for the answer.
  _blurBG->setColor(Color::rgba8(0, 0, 0, 215));
  auto& body = *_rect;
  const float top = kBody.y / 2;
  const float left = -kBody.x / 2;

  auto& sheet = body.add<platform::Image>("sheet", nullptr, kSheet);
  sheet.setSize({kBody.x, kBody.y + 40});  // runs past the bottom edge: only the top corners show
  // The sheet is 370 high and centred 20 below the body's middle, so its top edge is at 185 - 20 =
  // 165, level with the body's top.
  sheet.setPosition({0, -20});
  sheet.setCornerRadius(26);
  auto& grip = body.add<platform::Image>("grip", nullptr, kRule);
  grip.setSize({64, 6});
  grip.setCornerRadius(3);
  grip.setPosition({0, top - 16});

  // Who is selling: the app's icon and name, and the store.
  auto& icon = body.add<platform::Image>("appIcon", GS::Inst ? GS::Inst->gameIcon : nullptr);
  icon.setSize({58, 58});
  icon.setCornerRadius(14);
  icon.setPosition({left + 62, top - 66});
  sheetLabel(body, request.appName, 24, kDark, true, platform::TextAlign::Left, {400, 30}, {left + 310, top - 54});
  sheetLabel(body, "Local Store", 18, kGrey, false, platform::TextAlign::Left, {400, 24}, {left + 310, top - 82});
  auto& rule = body.add<platform::Image>("rule", nullptr, kRule);
  rule.setSize({kBody.x - 60, 2});
  rule.setPosition({0, top - 114});

  // What is bought and for how much.
  auto& art = ui::MakePicture(body, "productArt", "ui/chip_stack", {52, 52});
  art.setPosition({left + 62, top - 166});
  sheetLabel(body, request.title, 28, kDark, true, platform::TextAlign::Left, {440, 36}, {left + 330, top - 152});
  sheetLabel(body, "One-time purchase, added to your chips", 18, kGrey, false, platform::TextAlign::Left, {440, 24},
             {left + 330, top - 184});
  // The centre is 150 in from the right edge and half the width is 120, so the right-aligned price
  // ends 30 short of that edge.
  auto& price = sheetLabel(body, request.price, 30, kDark, true, platform::TextAlign::Right, {240, 36},
                           {-left - 150, top - 152});
  price.setName("price");
  sheetLabel(body, "Test wallet", 18, kAccent, true, platform::TextAlign::Right, {240, 24}, {-left - 150, top - 184});

  auto& cancel = ui::MakeButton(body, "cancel", "Cancel", ui::ButtonStyle::Grey, {250, 64});
  cancel.setPosition({-150, -top + 62});
  cancel.setOnClick([this](const std::string& n) { OnSheetButtonClick(n); });
  auto& confirm = ui::MakeButton(body, "confirm", "Buy " + request.price, ui::ButtonStyle::Green, {250, 64});
  confirm.setPosition({150, -top + 62});
  confirm.setOnClick([this](const std::string& n) { OnSheetButtonClick(n); });

  setOnBack([this] { OnSheetButtonClick("cancel"); });
}

// After a button press finish does nothing here; otherwise the callback runs during destruction
// with false.
PurchaseSheet::~PurchaseSheet() {
  if (Inst == this) Inst = nullptr;
  // Gone without an answer (the screen changed): the player did not pay.
  finish(false);
}

void PurchaseSheet::finish(bool confirmed) {
  if (answered_) return;
  // Set before the callback runs, so a call that comes back into finish from inside it returns at
  // once.
  answered_ = true;
  if (answer_) answer_(confirmed);
}

void PurchaseSheet::OnSheetButtonClick(const std::string& name) {
  // Presses during the slide out are dropped before the sound, so a double click neither clicks
  // twice nor restarts the slide.
  if (answered_ || closing()) return;
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (name != "confirm" && name != "cancel") return;
  // The answer goes out before the slide starts, not after its 0.3 s. The code below still uses
  // the sheet, so the callback must leave it alive.
  finish(name == "confirm");
  // Slides back down, then goes.
  auto spec = platform::over(kSlideSeconds, platform::Ease::InExpo);
  spec.onComplete = [this] { onCloseScreen(); };
  // Ends with the centre half a sheet below the canvas, which puts the top edge exactly on the
  // bottom edge.
  platform::moveTo(*_rect, {0, -platform::Scene::kCanvasSize.y / 2 - kBody.y / 2}, spec);
  tween(platform::valueTween<float>(1, 0, [this](float a) { ValueUpdateAlpha(a); }, kSlideSeconds,
                                    platform::Ease::OutExpo));
}

// The returned function holds the scene by reference, so the scene must outlive it.
billing::SheetPresenter MakeSheetPresenter(platform::Scene& scene) {
  return [&scene](const billing::SheetRequest& request, std::function<void(bool)> answer) {
    // The store's sheet is the store's, over the whole game (and its waiting indicator).
    auto& sheet = scene.persistentLayer().add<PurchaseSheet>(request, std::move(answer));
    sheet.open();
    // Up from below the bottom edge.
    const float restY = -platform::Scene::kCanvasSize.y / 2 + PurchaseSheet::kBody.y / 2;
    // One full height under the resting place, the same spot the closing slide ends at.
    sheet._rect->setPosition({0, restY - PurchaseSheet::kBody.y});
    sheet.ValueUpdateAlpha(0);
    platform::moveTo(*sheet._rect, {0, restY}, platform::over(PurchaseSheet::kSlideSeconds, platform::Ease::OutExpo));
    sheet.tween(platform::valueTween<float>(0, 1, [s = &sheet](float a) { s->ValueUpdateAlpha(a); },
                                            PurchaseSheet::kSlideSeconds, platform::Ease::OutExpo));
  };
}
