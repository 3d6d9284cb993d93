/*
 * Shows the public tables, lets the player pick decks and mode, and starts a match. The choices
 * are not kept in the screen: SelectDeck and SelectMode write them straight into GS and move the
 * gold lines under the buttons. SelectTable checks the chips, fills the table info in GS and loads
 * the game from it. The screen runs its own opening in appear() and its own closing in
 * onCloseScreen, which ends in CloseScreen.
 */
#include "lobby/play_on_table.h"

#include "match/table_setup.h"
#include "platform/button.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

PlayOnTableScript* PlayOnTableScript::Inst = nullptr;

namespace {

constexpr Vec2 kBody{1000, 540};
constexpr float kCloseTop = 40;
constexpr float kCloseDown = -40;

// Measures the button, so its size must be set before. For the 150 x 60 deck button the line is
// 120 wide and centred at -38, which leaves 5 units between it and the button's lower edge.
platform::Image& selectionLine(platform::Element& button) {
  auto& line = button.add<platform::Image>("line", nullptr, pal::kGold);
  line.setSize({button.size().x - 30, 6});
  line.setCornerRadius(3);
  line.setPosition({0, -button.size().y / 2 - 8});
  return line;
}

}  // namespace

PlayOnTableScript::PlayOnTableScript(platform::Scene& scene)
    : PopupScreen(scene, "PlayOnTableScript", kBody, Anim::Own) {
  Inst = this;
  auto& body = *_rect;
  body.setPosition({0, -20});
  ui::MakePopupFrame(body, "Public Tables", 420);

  const char* deckNames[] = {"deck1", "deck2"};
  const char* deckLabels[] = {"1 Deck", "2 Decks"};
  for (int i = 0; i < 2; ++i) {
    auto& b = ui::MakeButton(body, deckNames[i], deckLabels[i], ui::ButtonStyle::Blue, {150, 60});
    // The deck buttons are centred at -357 and -197 and the mode buttons at 0, 175 and 350, so the
    // two groups share one row with a wider gap between them.
    b.setPosition({-357 + static_cast<float>(i) * 160, 170});
    b.setOnClick([this, i] { SelectDeck(i); });
    deckButtonsLine[static_cast<size_t>(i)] = &selectionLine(b);
  }
  const char* modeNames[] = {"tableMode0", "tableMode1", "tableMode2"};
  const char* modeLabels[] = {"Classic", "Challenging", "Pro"};
  for (int i = 0; i < kModes; ++i) {
    auto& b = ui::MakeButton(body, modeNames[i], modeLabels[i], ui::ButtonStyle::Green, {165, 60});
    b.setPosition({0 + static_cast<float>(i) * 175, 170});
    b.setOnClick([this, i] { SelectMode(i); });
    modeBUttonsLine[static_cast<size_t>(i)] = &selectionLine(b);
  }
  // Follows the same rule as SelectTable for a count of 0, so the number shown on the tables is
  // the number that will be seated.
  const int32_t seats = GS::Inst->numOfPlayer > 0 ? GS::Inst->numOfPlayer : kDefaultSeats;
  for (int i = 0; i < 8; ++i) {
    const int64_t boot = bootList[static_cast<size_t>(i)];
    auto& table = body.add<platform::Button>("table" + std::to_string(i));
    table.setSize({212, 150});
    // Four tables to a row: i % 4 is the column and i / 4, a whole division, the row. Table 5
    // falls in column 1 of row 1, at x = -345 + 230 = -115 and y = 30 - 175 = -145.
    table.setPosition({-345 + static_cast<float>(i % 4) * 230, 30 - static_cast<float>(i / 4) * 175});
    ui::MakePanel(table, "frame", {212, 150}, ui::PanelStyle::Dark);
    auto& felt = table.add<platform::Image>("felt", nullptr, pal::kFelt);
    felt.setSize({180, 64});
    felt.setCornerRadius(32);
    felt.setPosition({0, 26});
    auto& chips = ui::MakePicture(table, "chips", "ui/chip_stack", {58, 58});
    chips.setPosition({-48, 28});
    auto& seatCount = ui::MakeLabel(table, std::to_string(seats) + " Players", 20, pal::kCream, true);
    seatCount.setName("seats");
    seatCount.setSize({110, 30});
    seatCount.setPosition({30, 26});
    auto& caption = ui::MakeLabel(table, "Boot", 17, pal::kMuted);
    caption.setPosition({0, -22});
    auto& amount = ui::MakeLabel(table, GS::FormatNumber(boot), 30, pal::kGold, true, true);
    amount.setPosition({0, -50});
    table.setOnClick([this, i] { SelectTable(i); });
  }

  closeBtn = &ui::MakeIconButton(body, "close", "close", ui::ButtonStyle::Red, 60);
  // Starts 40 above the body's top edge, at y = 270 + 40 = 310. The drop in appear() ends at 230,
  // inside the frame.
  closeBtn->setPosition({kBody.x / 2 - 50, kBody.y / 2 + kCloseTop});
  static_cast<platform::Button*>(closeBtn)->setOnClick([this] { onCloseScreen(); });
  setOnBack([this] { onCloseScreen(); });
  // Must stay last: it uses the selection lines and closeBtn, which are null until the code above
  // has set them.
  appear();
}

PlayOnTableScript::~PlayOnTableScript() {
  if (Inst == this) Inst = nullptr;
}

void PlayOnTableScript::appear() {
  // The fade waits 0.2 s before it starts, and without this the backdrop would stand at full
  // strength until then.
  ValueUpdateAlpha(0);
  auto fade = platform::valueTween<float>(0, 1, [this](float a) { ValueUpdateAlpha(a); }, 0.6, platform::Ease::OutExpo);
  fade.delay = 0.2;
  tween(fade);
  // The close button hangs from the top edge of the body.
  auto drop = platform::valueTween<float>(kCloseTop, kCloseDown, [this](float y) { ValueUpdate(y); }, 0.3,
                                          platform::Ease::OutBounce);
  drop.delay = 0.5;
  tween(drop);
  // The body starts with no height, which hides its children too. It is full at 0.4 s, before the
  // close button starts to drop at 0.5 s.
  _rect->setScale(Vec2{1, 0});
  platform::scaleTo(*_rect, {1, 1}, platform::over(0.4, platform::Ease::OutBounce));
  // The choice marks are set without the click sound: nothing was pressed.
  GS::Inst->deck = 1;
  // The deck choice is set back to one deck at each opening, whatever was held before, so the
  // first line is the one to show.
  deckButtonsLine[0]->setActive(true);
  deckButtonsLine[1]->setActive(false);
  // The mode held (from quick play or the private panel) is marked: it is what a table plays.
  markMode(static_cast<int>(GS::Inst->Mode));
}

void PlayOnTableScript::markMode(int value) {
  // At most one line is shown. A value outside 0 to 2 hides all three.
  for (int i = 0; i < kModes; ++i) modeBUttonsLine[static_cast<size_t>(i)]->setActive(i == value);
}

void PlayOnTableScript::ValueUpdate(float y) {
  // Relative to the body's top edge, keeping the horizontal place.
  closeBtn->setPosition({closeBtn->position().x, kBody.y / 2 + y});
}

void PlayOnTableScript::ValueUpdateAlpha(float alpha) {
  if (_blurBG) _blurBG->setOpacity(alpha);
}

void PlayOnTableScript::SelectDeck(int value) {
  GS::Inst->PlaySFX(0);
  GS::Inst->deck = value + 1;
  deckButtonsLine[static_cast<size_t>(value)]->setActive(true);
  // With two decks 1 - value is the other button. The value must be 0 or 1, as nothing checks it
  // here; GS holds the count itself, 1 or 2.
  deckButtonsLine[static_cast<size_t>(1 - value)]->setActive(false);
}

void PlayOnTableScript::SelectMode(int value) {
  GS::Inst->PlaySFX(0);
  // Tested before the cast, so that GS.Mode is not given a value without a button.
  if (value < 0 || value >= kModes) return;
  GS::Inst->Mode = static_cast<Varient>(value);
  markMode(value);
}

void PlayOnTableScript::SelectTable(int index) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  const int64_t boot = bootList[static_cast<size_t>(index)];
  // Checked before anything in GS changes, so a refused tap leaves the table info and seat count
  // as they were. Holding exactly the boot is enough: 100 chips open the table of 100.
  if (gs._profileInfo.myInfo->chip < boot) {
    ShowAlert(PopupParent(scene()), "Alert", "You don't have enough chips");
    return;
  }
  if (gs.numOfPlayer == 0) {
    // No seat count chosen yet: quick play's four. The mode stays as chosen (Classic unless changed).
    gs.numOfPlayer = kDefaultSeats;
    scene().log().info("public table before any seat choice: 4 seats");
  }
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
  // The boot and the robots must be in _tableInfo before the load, which is handed nothing but gs.
  gs._tableInfo.boot_amount = boot;
  gs._tableInfo.robots = gs.robotLevel();
  LoadGameWithTableInfo(gs);
}

void PlayOnTableScript::onCloseScreen() {
  // The back key can follow a tap on close. A second run would start the folding again over the
  // first.
  if (closingDown_) return;
  closingDown_ = true;
  GS::Inst->PlaySFX(0);
  cancelAll();
  // The growing of the body was started on _rect and not on the screen, so it needs its own
  // cancel, or it would work against the fold.
  _rect->cancelAll();
  tween(platform::valueTween<float>(kCloseDown, kCloseTop, [this](float y) { ValueUpdate(y); }, 0.2,
                                    platform::Ease::InExpo));
  auto fold = platform::over(0.3, platform::Ease::InExpo);
  fold.delay = 0.1;
  // The screen is destroyed when the fold ends, 0.1 + 0.3 = 0.4 s after the tap. By then the close
  // button, which takes 0.2 s, has finished rising.
  fold.onComplete = [this] { CloseScreen(); };
  platform::scaleTo(*_rect, {1, 0}, fold);
}

void PlayOnTableScript::CloseScreen() { destroy(); }
