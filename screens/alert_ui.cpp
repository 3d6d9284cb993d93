/*
 * Shows a message with a choice of buttons and carries out the answer. The constructor creates
 * every button but leaves only OK active; the opener then switches buttons on or off, and Layout,
 * run after a zero delay, places those active by then. Clicks and the back key meet in
 * OnAlertButtonClick, which chooses the action by the button's name. ShowAlert is the way in for
 * openers: it makes the alert from the template in GS and fills in the texts.
 */
#include "screens/alert_ui.h"

#include <cassert>

#include "platform/screens.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "services/leaderboard_manager.h"
#include "state/gs.h"

AlertUI* AlertUI::Inst = nullptr;

namespace {

platform::Button& alertButton(platform::Element& parent, const char* name, const char* label, ui::ButtonStyle style) {
  auto& b = ui::MakeButton(parent, name, label, style, {170, 64});
  // All buttons start on the same spot, at y = -380 / 2 + 62 = -128. Layout later changes only x.
  b.setPosition({0, -AlertUI::kBodySize.y / 2 + 62});
  return b;
}

}  // namespace

AlertUI::AlertUI(platform::Scene& scene) : PopupScreen(scene, "AlertUI", kBodySize, Anim::Alert) {
  Inst = this;
  auto& body = *_rect;
  title = &ui::MakePopupFrame(body, "", 380);
  msg = &body.add<platform::Text>("msg", "", 28, ui::palette::kCream);
  msg->setWrapWidth(kBodySize.x - 90);
  msg->setSize({kBodySize.x - 90, 170});
  msg->setPosition({0, 22});
  msg->setShadow(ui::palette::kShadow);

  // The names given here are the strings OnAlertButtonClick compares, so a renamed button would do
  // nothing until the comparison there is changed too.
  OkBtn = &alertButton(body, "ok", "OK", ui::ButtonStyle::Green);
  CancelBtn = &alertButton(body, "cancel", "Cancel", ui::ButtonStyle::Red);
  YesBtn = &alertButton(body, "yes", "Yes", ui::ButtonStyle::Green);
  signIn = &alertButton(body, "gsign", "Sign in", ui::ButtonStyle::Blue);
  cancelSignBtn = &alertButton(body, "gcancel", "Decline", ui::ButtonStyle::Grey);
  watchBtn = &alertButton(body, "watch", "Watch", ui::ButtonStyle::Gold);
  for (auto* b : buttons()) {
    b->setOnClick([this](const std::string& name) { OnAlertButtonClick(name); });
    b->setActive(b == OkBtn);
  }
  setOnBack([this] { OnAlertButtonClick("cancel"); });
  // The zero delay lets the opener finish choosing buttons after the alert is made. Real time
  // keeps the layout independent of game time.
  after(0, [this] { Layout(); }, platform::TimeKind::Real, "layout");
}

AlertUI::~AlertUI() {
  if (Inst == this) Inst = nullptr;
}

// This order is the order on screen: Layout places the buttons from left to right by it, and
// visibleButtons reports them the same way.
std::vector<platform::Button*> AlertUI::buttons() const {
  // Affirmative buttons on the right, as players expect.
  return {CancelBtn, cancelSignBtn, watchBtn, signIn, YesBtn, OkBtn};
}

void AlertUI::Init(const std::string& t, const std::string& m) {
  title->setText(t);
  msg->setText(m);
}

void AlertUI::Layout() {
  std::vector<platform::Button*> shown;
  for (auto* b : buttons()) {
    if (b->active()) shown.push_back(b);
  }
  constexpr float kGap = 26;
  const float width = 170;
  // Centre of the first button in a row centred on zero. Two buttons take 2 * 170 + 26 = 366
  // units, so the first is at -183 + 85 = -98 and the second 196 further on, at 98. A single
  // button lands on 0.
  float x = -(static_cast<float>(shown.size()) * width + static_cast<float>(shown.size() - 1) * kGap) / 2 + width / 2;
  for (auto* b : shown) {
    // Every shown button is set, to true or false, so running Layout again also takes the default
    // away from the previous one. cancelIsDefault counts only while the cancel button is shown.
    b->setPosition({x, b->position().y});
    // Enter takes the affirmative one, on the right (or cancel, when asked).
    b->setDefault(cancelIsDefault && CancelBtn->active() ? b == CancelBtn : b == shown.back());
    x += width + kGap;
  }
}

std::vector<std::string> AlertUI::visibleButtons() const {
  std::vector<std::string> names;
  for (auto* b : buttons()) {
    if (b->active()) names.push_back(b->name());
  }
  return names;
}

void AlertUI::OnAlertButtonClick(const std::string& str) {
  GS* gs = GS::Inst;
  assert(gs && "alerts need GS");
  gs->PlaySFX(0);
  // The click still sounds while the alert is closing, but no action runs twice.
  if (closing()) return;
  if (str == "yes") {
    if (onYes) {
      auto yes = onYes;  // it may close the game and this alert with it
      yes();
      // The alert does not close itself here; after onYes its fate is left to the handler.
      return;
    }
    gs->LoadNextScene("Dashboard");
  } else if (str == "watch") {
    // The alert gives way to the advert once it shows; without one it stays.
    auto watch = onWatch;  // as for "yes": a copy outlives a handler that replaces itself
    // Without a handler, or when the handler returns false, the alert stays open so the player can
    // choose again.
    if (watch && watch()) onCloseScreen();
  } else if (str == "ok" || str == "cancel") {
    onCloseScreen();
  } else if (str == "gsign") {
    if (gs->internetAvail()) {
      LeaderboardManager::AuthenticateGPG();
    } else {
      gs->ShowToastMsg("Please check your internet connection!", 2);
    }
    // Closes in both cases, without looking at how the sign-in went.
    onCloseScreen();
  } else if (str == "gcancel") {
    gs->host().prefs.setInt("playgames", 0);
    gs->host().prefs.save();
    onCloseScreen();
  }
}

AlertUI& ShowAlert(platform::Element& parent, const std::string& title, const std::string& msg) {
  GS* gs = GS::Inst;
  assert(gs && gs->alertPrefeb && "the alert template is registered at start");
  // The cast is unchecked, so the registered template has to create an AlertUI.
  auto& alert = static_cast<AlertUI&>(gs->alertPrefeb(parent));
  alert.Init(title, msg);
  return alert;
}

platform::Element& PopupParent(platform::Scene& scene) {
  if (auto* parent = scene.screens().popupParent()) return *parent;
  return scene.screenLayer();
}
