/*
 * Builds the settings popup and applies each press to the shared game state. The constructor lays
 * out the rows and buttons, whose presses all arrive by name in one handler. That handler changes
 * the setting in GS and then calls refresh, which redraws every row from GS, so the popup keeps no
 * copy of a setting. The sign-in button is separate: its answer comes later, so it is followed at
 * frame ends instead.
 */
#include "lobby/setting_ui.h"

#include "platform/button.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "services/leaderboard_manager.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

SettingUI* SettingUI::Inst = nullptr;

namespace {

constexpr Vec2 kBody{640, 660};
// The rows, top to bottom, one step apart.
constexpr float kFirstRowY = 226;
constexpr float kRowStep = 76;
constexpr float kRowHeight = 68;
// Row 0 lies at 226 and row 5 at 226 - 5 x 76 = -154, which leaves the space below for the two
// buttons at -232.
constexpr float rowY(int32_t row) { return kFirstRowY - kRowStep * static_cast<float>(row); }

}  // namespace

SettingUI::SettingUI(platform::Scene& scene) : PopupScreen(scene, "SettingUI", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Settings", 360);
  ui::MakeCornerClose(body, "back").setOnClick([this](const std::string& n) { OnSettingBtnClick(n); });

  sounds = {ui::UiPicture(*this, "ui/toggle_on"), ui::UiPicture(*this, "ui/toggle_off")};
  // The dark strip, icon and caption shared by both kinds of row. `icon` is an out parameter, so
  // the row's icon can be given its picture later.
  auto strip = [&](const char* name, const char* caption, float y, platform::Image*& icon) -> platform::Element& {
    auto& strip = ui::MakePanel(body, std::string(name) + "Row", {520, kRowHeight}, ui::PanelStyle::Dark);
    strip.setPosition({0, y});
    icon = &strip.add<platform::Image>("icon");
    icon->setSize({46, 46});
    icon->setPosition({-210, 0});
    auto& label = ui::MakeLabel(strip, caption, 28, pal::kCream, true);
    label.setAlign(platform::TextAlign::Left);
    label.setSize({240, 36});
    label.setPosition({-50, 0});
    return strip;
  };
  // A switch row. The button's name is what the click handler compares, so it must match a branch
  // there. The returned image covers the whole button, and refresh swaps its picture.
  auto row = [&](const char* name, const char* caption, float y, platform::Image*& icon) -> platform::Image& {
    auto& button = strip(name, caption, y, icon).add<platform::Button>(name);
    button.setSize({104, 52});
    button.setPosition({184, 0});
    button.setOnClick([this](const std::string& n) { OnSettingBtnClick(n); });
    auto& knob = button.add<platform::Image>("switch");
    knob.setSize({104, 52});
    return knob;
  };
  // A row whose gold button names the choice; each press moves to the next.
  auto choice = [&](const char* name, const char* caption, float y, const char* iconName) -> platform::Button& {
    platform::Image* icon = nullptr;
    auto& strip_ = strip(name, caption, y, icon);
    icon->setPicture(ui::UiPicture(*this, iconName));
    // The caption starts empty, and refresh writes the current choice into it.
    auto& button = ui::MakeButton(strip_, name, "", ui::ButtonStyle::Gold, {150, 52});
    button.setPosition({165, 0});
    button.setOnClick([this](const std::string& n) { OnSettingBtnClick(n); });
    return button;
  };
  soundOnOff = &row("sound", "Sound", rowY(0), soundIcon_);
  viabrateOnOff = &row("vibrate", "Vibration", rowY(1), vibrateIcon_);
  // The robots of quick play and the public tables: each press moves to the next level.
  robots = &choice("robots", "Robots", rowY(2), "ui/icon_robot");
  hintsOnOff = &row("hints", "Hints", rowY(3), hintsIcon_);
  // How fast the cards fly: Normal, Fast, Instant in turn.
  speed = &choice("speed", "Card speed", rowY(4), "ui/icon_speed");
  // The deck: Classic, Four colours, Large index in turn.
  faces = &choice("faces", "Card faces", rowY(5), "ui/icon_cards");

  auto& help = ui::MakeButton(body, "help", "How to Play", ui::ButtonStyle::Blue, {250, 72});
  help.setPosition({-135, -232});
  help.setOnClick([this](const std::string& n) { OnSettingBtnClick(n); });
  // The games-service sign-in the lobby's prompt points to ("Do it later from settings").
  signIn = &ui::MakeButton(body, "gsign", "Sign in", ui::ButtonStyle::Green, {250, 72});
  signIn->setPosition({135, -232});
  signIn->setOnClick([this](const std::string& n) { OnSettingBtnClick(n); });
  // The sign-in answers later (its reply comes in a frame): follow it while the popup is open.
  atFrameEnd([this] { refreshSignIn(); }, "signInState");
  // Sets the right caption at once, without waiting for the first frame end.
  refreshSignIn();

  version = &ui::MakeLabel(body, "Version: " + GS::Inst->config().versionText, 20, pal::kMuted);
  version->setName("version");
  version->setPosition({0, -kBody.y / 2 + 28});
  // The back key takes the same path as the corner button, click sound included.
  setOnBack([this] { OnSettingBtnClick("back"); });
  // Must come after all the rows are built, since it writes through the pointers set above.
  refresh();
}

SettingUI::~SettingUI() {
  // A newer popup may already have put itself in Inst, and closing the older one must not clear
  // that.
  if (Inst == this) Inst = nullptr;
}

void SettingUI::refresh() {
  GS& gs = *GS::Inst;
  // `sounds` holds the switch's two pictures, on at 0 and off at 1, and serves all three switches.
  soundOnOff->setPicture(sounds[gs.soundOn() ? 0 : 1]);
  viabrateOnOff->setPicture(sounds[gs.vibrationOn() ? 0 : 1]);
  soundIcon_->setPicture(ui::UiPicture(*this, gs.soundOn() ? "ui/icon_sound_on" : "ui/icon_sound_off"));
  vibrateIcon_->setPicture(ui::UiPicture(*this, gs.vibrationOn() ? "ui/icon_vibrate_on" : "ui/icon_vibrate_off"));
  hintsOnOff->setPicture(sounds[gs.hintsOn() ? 0 : 1]);
  hintsIcon_->setPicture(ui::UiPicture(*this, "ui/icon_hint"));
  if (auto* label = ui::ButtonLabel(*robots)) label->setText(std::string(RobotLevelName(gs.robotLevel())));
  if (auto* label = ui::ButtonLabel(*speed)) label->setText(std::string(MatchSpeedName(gs.matchSpeed())));
  if (auto* label = ui::ButtonLabel(*faces)) label->setText(std::string(CardFacesName(gs.cardFaces())));
}

void SettingUI::OnSettingBtnClick(const std::string& name) {
  GS& gs = *GS::Inst;
  // Asked for before the setting changes, so the press that turns the sound off is still made
  // under the old setting.
  gs.PlaySFX(0);
  if (name == "sound") {
    gs.toggleSound();
    refresh();
  } else if (name == "vibrate") {
    gs.toggleVibration();
    refresh();
  } else if (name == "hints") {
    gs.toggleHints();
    refresh();
  } else if (name == "robots") {
    gs.cycleRobotLevel();
    refresh();
  } else if (name == "speed") {
    gs.cycleMatchSpeed();
    refresh();
  } else if (name == "faces") {
    gs.cycleCardFaces();
    // Cycling only changes the choice. The pictures are loaded for it afterwards, so the order
    // matters.
    gs.loadCardFaces();
    refresh();
  } else if (name == "help") {
    if (gs.RulesPrefeb) gs.RulesPrefeb(PopupParent(scene()));
  } else if (name == "gsign") {
    if (gs.internetAvail()) {
      // Nothing is refreshed here, because the reply comes later and refreshSignIn picks it up.
      LeaderboardManager::AuthenticateGPG();
    } else {
      gs.ShowToastMsg("Please check your internet connection!", 2);
    }
  } else if (name == "back") {
    onCloseScreen();
  }
}

void SettingUI::refreshSignIn() {
  // Without a leaderboard manager the player counts as signed out and the button stays usable.
  // Once signed in it is disabled, so sign-in cannot be started again from here.
  const bool signedIn = LeaderboardManager::Inst && LeaderboardManager::Inst->socialAuthenitcated();
  if (auto* label = ui::ButtonLabel(*signIn)) label->setText(signedIn ? "Signed in" : "Sign in");
  signIn->setInteractable(!signedIn);
}
