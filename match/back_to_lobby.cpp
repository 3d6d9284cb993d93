/*
 * Builds the match's side menu once, hidden, and slides it in and out over the table. Taps on the
 * rows, on their round buttons, on the dimmer and on the green button, like the back key, all end
 * as a name handed to OnLobbyBtnClick, which flips a setting or starts the slide out. open_ turns
 * false as that slide starts, while the element stays active until CloseScreen runs at its end.
 * OpenBackToLobby may come in between and takes the half-closed menu back in.
 */
#include "match/back_to_lobby.h"

#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "match/playing_script.h"
#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;

BackToLobby* BackToLobby::Inst = nullptr;

namespace {

// Half this width, 170, goes into the holder's x: -640 + 170 + 293 = -177. An open panel at -293
// inside the holder is then centred on -470, and its left edge falls on -640.
constexpr Vec2 kPanelSize{340, 720};
// The holder puts the open panel flush with the canvas's left edge.
constexpr float kHolderX = -640 + kPanelSize.x / 2 - BackToLobby::kOpenX;

}  // namespace

BackToLobby::BackToLobby(platform::Scene& scene, MatchArt& art) : platform::Element(scene, "BackToLobby"), art_(art) {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  _blurBG = &match_ui::AddDimmer(*this, "_blurBG");
  _blurBG->setOnTap([this](const platform::PointerEvent&) { OnLobbyBtnClick("back"); });
  auto& holder = add<platform::Element>("holder");
  holder.setPosition({kHolderX, 0});
  auto& panel = match_ui::AddPanel(holder, art, "popup_frame", 44, {kPanelSize.x + 40, kPanelSize.y + 40},
                                   {kClosedX, 0}, "_rect");
  _rect = &panel;
  // A press on the panel between its rows is not a press on the table behind it.
  panel.setBlocksInput(true);
  match_ui::AddImage(panel, art, "icon_menu", {44, 44}, {-112, 290}, "menuIcon");
  auto& title = match_ui::AddLabel(panel, "Menu", 34, match_ui::kGold, {200, 50}, {24, 290}, true, "title");
  title.setAlign(platform::TextAlign::Left);

  const auto handler = [this](const std::string& name) { OnLobbyBtnClick(name); };
  struct Row {
    const char* name;
    const char* label;
    const char* colour;
    const char* icon;
  };
  const Row rows[] = {{"sound", "Sound", "blue", "sound_on"},
                      {"vibrate", "Vibrate", "blue", "vibrate_on"},
                      {"lobby", "Lobby", "red", "exit"}};
  // Rows are 116 apart from the top down: "sound" at 170, "vibrate" at 54, "lobby" at -62.
  float y = 170;
  for (const Row& row : rows) {
    auto& strip = match_ui::AddPanel(panel, art, "panel", 32, {290, 92}, {10, y}, std::string(row.name) + "Row");
    // The whole row answers, its words as much as its round button.
    strip.setOnTap([handler, name = std::string(row.name)](const platform::PointerEvent&) { handler(name); });
    auto& button = match_ui::AddIconButton(strip, art, row.name, row.colour, row.icon, 72, {-96, 0}, handler);
    auto& label = match_ui::AddLabel(strip, row.label, 28, match_ui::kCream, {160, 36}, {28, 10}, true);
    label.setAlign(platform::TextAlign::Left);
    if (std::string(row.name) == "sound") {
      // The picture inside the round button is kept, so updateIcons can swap it without rebuilding
      // the row.
      soundOnOff = button.findAs<platform::Image>("icon");
      soundState_ = &match_ui::AddLabel(strip, "On", 20, match_ui::kGold, {160, 26}, {28, -20}, false, "state");
      soundState_->setAlign(platform::TextAlign::Left);
    } else if (std::string(row.name) == "vibrate") {
      viabrateOnOff = button.findAs<platform::Image>("icon");
      vibrateState_ = &match_ui::AddLabel(strip, "On", 20, match_ui::kGold, {160, 26}, {28, -20}, false, "state");
      vibrateState_->setAlign(platform::TextAlign::Left);
    } else {
      auto& hint = match_ui::AddLabel(strip, "Leave this table", 18, match_ui::kGold, {160, 26}, {28, -20}, false);
      hint.setAlign(platform::TextAlign::Left);
    }
    y -= 116;
  }
  match_ui::AddPillButton(panel, art, "back", "Back", "green", {220, 74}, {10, -250}, handler);

  setOnBack([this] { OnLobbyBtnClick("back"); });
  setOnKey([](platform::Key) { return true; });
  setActive(false);
}

BackToLobby::~BackToLobby() {
  // A newer menu may have taken Inst over by now; its pointer must survive this one's end.
  if (Inst == this) Inst = nullptr;
}

// Both rows are read from GS afresh, so a switch flipped elsewhere shows correctly at the next
// opening.
void BackToLobby::updateIcons() {
  const GS& gs = *GS::Inst;
  // sounds[0] = on, sounds[1] = off.
  soundOnOff->setPicture(art_.get(gs.soundOn() ? "icon_sound_on" : "icon_sound_off"));
  viabrateOnOff->setPicture(art_.get(gs.vibrationOn() ? "icon_vibrate_on" : "icon_vibrate_off"));
  soundState_->setText(gs.soundOn() ? "On" : "Off");
  vibrateState_->setText(gs.vibrationOn() ? "On" : "Off");
}

void BackToLobby::OpenBackToLobby() {
  updateIcons();
  setActive(true);
  open_ = true;
  bringToFront();
  _blurBG->setActive(true);
  _blurBG->cancelAll();
  // A slide out may still be running. Left alone, it would pull against the new slide and its
  // onComplete would call CloseScreen, hiding the menu just opened. The new slide starts from
  // wherever the panel stands.
  _rect->cancelAll();
  _blurBG->setOpacity(0);
  platform::fadeTo(*_blurBG, 1, platform::over(0.3));
  platform::moveTo(*_rect, {kOpenX, 0}, platform::over(0.4, platform::Ease::OutBack));
}

void BackToLobby::OnLobbyBtnClick(const std::string& str) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (str == "sound") {
    gs.toggleSound();
    updateIcons();
  } else if (str == "vibrate") {
    gs.toggleVibration();
    updateIcons();
  } else if (str == "lobby") {
    onCloseScreen();
    // The wait equals the 0.3 s of the slide out, so the question comes up as the panel leaves.
    after(0.3, [this] { OpenAlert(); }, platform::TimeKind::Game, "OpenAlert");
  } else if (str == "back") {
    onCloseScreen();
  }
}

void BackToLobby::OpenAlert() {
  // A second press on "lobby" during the slide can queue another call; whatever still waits under
  // this name is dropped, so one alert opens.
  cancel("OpenAlert");
  if (PlayingScript::Inst) PlayingScript::Inst->OpenExitAlert();
}

void BackToLobby::onCloseScreen() {
  // A press during the slide out ends here, so the slide isn't started over.
  if (!open_) return;
  open_ = false;
  _rect->cancelAll();
  _blurBG->cancelAll();
  platform::fadeTo(*_blurBG, 0, platform::over(0.3));
  auto spec = platform::over(0.3, platform::Ease::InBack);
  spec.onComplete = [this] { CloseScreen(); };
  platform::moveTo(*_rect, {kClosedX, 0}, spec);
}

void BackToLobby::CloseScreen() {
  _blurBG->setActive(false);
  // The element stays alive for a pending OpenAlert; it only stops drawing.
  setActive(false);
}
