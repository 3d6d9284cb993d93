/*
 * Runs the private table panel: the player picks a mode and robots, then a seat count, which opens
 * a second popup for the boot. Mode and seat count are written to GS as soon as they are chosen,
 * while the robots and the boot stay in the panel until "play" copies them into the table info and
 * loads the game. Init must run after construction and before the first Show, since it gives the
 * slider its range, selects the first mode and hides everything.
 */
#include "lobby/bet_selection.h"

#include "match/table_setup.h"
#include "platform/button.h"
#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

BetSelection* BetSelection::Inst = nullptr;

namespace {

constexpr Vec2 kBody{860, 480};
constexpr Vec2 kBootBody{640, 380};

const char* modeHint(Varient mode) {
  switch (mode) {
    case Varient::Classic: return "Hand sizes by lot";
    case Varient::Challenging: return "You hold more cards";
    case Varient::Pro: return "You hold the most";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

}  // namespace

// Builds both layers once; later calls only show, hide and mark them. Anim::Own goes with the fade
// that Show runs for this panel.
BetSelection::BetSelection(platform::Scene& scene) : PopupScreen(scene, "BetSelection", kBody, Anim::Own) {
  Inst = this;
  auto& body = *_rect;
  body.setPosition({0, -30});
  ui::MakePopupFrame(body, "Private Table", 400);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnBetCreateBtnClick(n); });

  auto& seatsCaption = ui::MakeLabel(body, "Players at the table, then the boot", 24, pal::kGold, true);
  seatsCaption.setPosition({0, 150});
  for (int i = 0; i < 4; ++i) {
    const int seats = playerArr[static_cast<size_t>(i)];
    auto& b = ui::MakeButton(body, "seats" + std::to_string(seats), std::to_string(seats) + " Players",
                             ui::ButtonStyle::Blue, {180, 70});
    b.setPosition({-285 + static_cast<float>(i) * 190, 88});
    // Passes the index into playerArr, not the seat count itself; SelectPlayer looks the count up.
    b.setOnClick([this, i] { SelectPlayer(i); });
  }

  auto& modeCaption = ui::MakeLabel(body, "Table mode", 24, pal::kGold, true);
  modeCaption.setPosition({0, 4});
  // Index 0 is the ticked picture and 1 the empty one, as markMode expects. Loaded before the loop
  // because each check starts out with the empty picture.
  CheckAndUnCheck = {ui::UiPicture(*this, "ui/check_box_on"), ui::UiPicture(*this, "ui/check_box")};
  for (int i = 0; i < 3; ++i) {
    const Varient mode = modeArr[static_cast<size_t>(i)];
    auto& b = body.add<platform::Button>(std::string(VarientName(mode)));
    b.setSize({240, 110});
    b.setPosition({-260 + static_cast<float>(i) * 260, -82});
    ui::MakePanel(b, "frame", {240, 110}, ui::PanelStyle::Dark);
    Mode[static_cast<size_t>(i)] = &b.add<platform::Image>("check", CheckAndUnCheck[1]);
    Mode[static_cast<size_t>(i)]->setSize({44, 44});
    Mode[static_cast<size_t>(i)]->setPosition({-80, 0});
    auto& name = ui::MakeLabel(b, std::string(VarientName(mode)), 26, pal::kCream, true);
    name.setAlign(platform::TextAlign::Left);
    name.setSize({150, 32});
    name.setPosition({30, 14});
    auto& hint = ui::MakeLabel(b, modeHint(mode), 17, pal::kMuted);
    hint.setAlign(platform::TextAlign::Left);
    hint.setSize({150, 24});
    hint.setPosition({30, -18});
    b.setOnClick([this, i] { SelectMode(i); });
  }
  // The table's own robots, marked with the settings' level when the panel opens.
  auto& robotsCaption = ui::MakeLabel(body, "Robots", 22, pal::kGold, true);
  robotsCaption.setAlign(platform::TextAlign::Left);
  robotsCaption.setSize({120, 30});
  robotsCaption.setPosition({-330, -180});
  for (int i = 0; i < kRobotLevelCount; ++i) {
    // Relies on the robot levels being numbered from 0 without gaps: the index is cast to a level
    // here, and markRobots compares the level's number with the index.
    const auto level = static_cast<RobotLevel>(i);
    auto& b = ui::MakeButton(body, "robots" + std::string(RobotLevelName(level)), std::string(RobotLevelName(level)),
                             ui::ButtonStyle::Blue, {150, 50});
    b.setPosition({-170 + static_cast<float>(i) * 170, -180});  // centred under the modes
    b.setOnClick([this, level] { SelectRobots(level); });
    auto& line = b.add<platform::Image>("line", nullptr, pal::kGold);
    line.setSize({120, 5});
    line.setCornerRadius(2);
    line.setPosition({0, -33});
    robotLines_[static_cast<size_t>(i)] = &line;
  }

  // The boot popup.
  BootSelectBG = &ui::MakeDimmer(*this);
  // The dimmer and the boot popup are children of the screen, not of the body, so the body's shift
  // of -30 does not move them.
  BootSelectBG->setName("BootSelectBG");
  BootSelectBG->setPosition({0, 0});
  BootSelectPopup = &add<platform::Element>("BootSelectPopup");
  BootSelectPopup->setSize(kBootBody);
  ui::MakePopupFrame(*BootSelectPopup, "Boot Amount", 340);
  ui::MakeCornerClose(*BootSelectPopup, "closeBet", 56).setOnClick([this](const std::string& n) { OnBetCreateBtnClick(n); });
  auto& coin = ui::MakePicture(*BootSelectPopup, "coin", "ui/chip_stack", {84, 84});
  coin.setPosition({0, 80});
  bootVaueText = &ui::MakeLabel(*BootSelectPopup, "", 34, pal::kGold, true, true);
  bootVaueText->setName("bootVaueText");
  bootVaueText->setSize({560, 44});
  bootVaueText->setPosition({0, 14});
  betSlider = &BootSelectPopup->add<platform::Slider>("bootSlider");
  betSlider->setSize({470 + 36, 36});  // the knob centre runs over 470
  betSlider->setPosition({0, -46});
  betSlider->setColors(platform::Color::rgba8(20, 40, 30), pal::kGold, pal::kCream);
  // The handler writes to bootVaueText, so that label has to exist before the slider can report a
  // value.
  betSlider->setOnValueChanged([this](float) { OnValueUpdate(); });
  auto& lo = ui::MakeLabel(*BootSelectPopup, GS::FormatNumber(GS::betOptions.front()), 18, pal::kMuted);
  lo.setPosition({-235, -80});
  auto& hi = ui::MakeLabel(*BootSelectPopup, GS::FormatNumber(GS::betOptions.back()), 18, pal::kMuted);
  hi.setPosition({235, -80});
  auto& play = ui::MakeButton(*BootSelectPopup, "play", "PLAY", ui::ButtonStyle::Green, {220, 72});
  play.setPosition({0, -kBootBody.y / 2 + 58});
  play.setOnClick([this](const std::string& n) { OnBetCreateBtnClick(n); });

  // The back key closes the upper layer first. The dimmer stays active until the boot popup has
  // finished shrinking, so during that time the key still counts as "closeBet".
  setOnBack([this] {
    if (BootSelectBG->active()) {
      OnBetCreateBtnClick("closeBet");
    } else {
      OnBetCreateBtnClick("close");
    }
  });
}

BetSelection::~BetSelection() {
  if (Inst == this) Inst = nullptr;
}

void BetSelection::Init() {
  // The slider's value is an index into betOptions, not an amount, so it moves in whole steps from
  // 0 to the last option. The list must not be empty.
  betSlider->setRange(0, static_cast<float>(GS::betOptions.size() - 1));
  betSlider->setWholeNumbers(true);
  betSlider->setValue(0);
  // Set directly, so the text is right even if setting the slider to 0 reports no change.
  bootVaueText->setText("Boot Amount : " + GS::FormatNumber(GS::betOptions[0]));
  // The first mode, without the click sound: nobody pressed anything yet.
  GS::Inst->Mode = modeArr[0];
  markMode(0);
  markRobots(GS::Inst->robotLevel());
  BootSelectBG->setActive(false);
  BootSelectPopup->setActive(false);
  setActive(false);
}

// Underlines the chosen level and remembers it for "play"; the settings' own level is not written.
void BetSelection::markRobots(RobotLevel level) {
  robots_ = level;
  for (int i = 0; i < kRobotLevelCount; ++i) robotLines_[static_cast<size_t>(i)]->setActive(i == static_cast<int>(level));
}

void BetSelection::SelectRobots(RobotLevel level) {
  GS::Inst->PlaySFX(0);
  markRobots(level);
}

// Fades the panel in or out. When hiding, the panel stays active until the fade ends, because
// CloseScreen switches it off only on completion.
void BetSelection::Show(bool show) {
  cancel("fade");
  if (show) {
    // Each opening starts again from the settings' level, dropping a choice made here earlier.
    markRobots(GS::Inst->robotLevel());
    setActive(true);
    // Makes the panel transparent before the tween's first step, so it does not flash at its old
    // opacity.
    ValueUpdateAlpha(0);
  }
  const float from = show ? 0.0f : 1.0f;
  auto spec = platform::valueTween<float>(from, 1.0f - from, [this](float a) { ValueUpdateAlpha(a); }, kFadeSeconds,
                                          platform::Ease::OutExpo);
  spec.name = "fade";
  spec.onComplete = [this, show] { CloseScreen(show); };
  tween(spec);
}

void BetSelection::ValueUpdateAlpha(float alpha) { setOpacity(alpha); }

// Called at the end of both fades: after fading in it only confirms the active state, after fading
// out it hides the panel.
void BetSelection::CloseScreen(bool show) { setActive(show); }

void BetSelection::markMode(int value) {
  for (size_t i = 0; i < Mode.size(); ++i) Mode[i]->setPicture(CheckAndUnCheck[static_cast<int>(i) == value ? 0 : 1]);
}

void BetSelection::SelectMode(int value) {
  GS::Inst->PlaySFX(0);
  GS::Inst->Mode = modeArr[static_cast<size_t>(value)];
  markMode(value);
}

// Choosing the seats is also the step that opens the boot popup, so the seat count is already in
// GS when "play" can be pressed.
void BetSelection::SelectPlayer(int value) {
  GS::Inst->PlaySFX(0);
  GS::Inst->deck = 1;
  GS::Inst->numOfPlayer = playerArr[static_cast<size_t>(value)];
  SelectBet(true);
}

// True grows the boot popup from nothing, false shrinks it. Both parts are switched on before
// growing, but switched off only when shrinking has finished, in onCompletedAnim.
void BetSelection::SelectBet(bool value) {
  if (value) {
    BootSelectBG->setActive(true);
    BootSelectPopup->setActive(true);
    BootSelectPopup->setScale(0.0f);
  }
  // Cancelled on the popup rather than on this panel, because scaleTo runs the tween there.
  // Without it a close still under way could hide a popup that was just reopened.
  BootSelectPopup->cancel("bootPopup");
  auto spec = platform::over(kBootPopupSeconds, value ? platform::Ease::OutBack : platform::Ease::InBack);
  spec.name = "bootPopup";
  spec.onComplete = [this, value] { onCompletedAnim(value); };
  platform::scaleTo(*BootSelectPopup, value ? Vec2{1, 1} : Vec2{0, 0}, spec);
}

void BetSelection::onCompletedAnim(bool value) {
  BootSelectBG->setActive(value);
  BootSelectPopup->setActive(value);
}

void BetSelection::OnValueUpdate() {
  bootVaueText->setText("Boot Amount : " + GS::FormatNumber(chosenBoot()));
}

int64_t BetSelection::chosenBoot() const {
  // The cast drops any fraction, and the check below limits the index to the last option: with 10
  // options, a value of 10 would give index 9.
  auto index = static_cast<size_t>(betSlider->value());
  if (index >= GS::betOptions.size()) index = GS::betOptions.size() - 1;
  return GS::betOptions[index];
}

void BetSelection::OnBetCreateBtnClick(const std::string& str) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (str == "play") {
    const int64_t boot = chosenBoot();
    // A balance equal to the boot is enough. The return comes before anything is written, so after
    // the alert the boot popup is still open and the table info unchanged.
    if (gs._profileInfo.myInfo->chip < boot) {
      ShowAlert(PopupParent(scene()), "Alert", "You don't have enough chips");
      return;
    }
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    // Both fields must be filled in before LoadGameWithTableInfo, which is handed the whole GS.
    gs._tableInfo.boot_amount = boot;
    gs._tableInfo.robots = robots_;
    LoadGameWithTableInfo(gs);
  } else if (str == "close") {
    // The panel does not hide itself here; what happens is up to the callback, and with none set
    // only the click is heard.
    if (onClose) onClose();
  } else if (str == "closeBet") {
    SelectBet(false);
  }
}
