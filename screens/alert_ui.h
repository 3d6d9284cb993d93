// The alert popup, made from GS.alertPrefeb each time one is needed. It shows
// a title, a message and a row of buttons: only "ok" unless the opener shows
// others (CancelBtn "cancel", YesBtn "yes", signIn "gsign", cancelSignBtn
// "gcancel", watchBtn "watch"; hide OkBtn to drop the default). The visible
// buttons are laid out in a centred row on the next frame, so openers just
// switch them on or off. The back key presses "cancel".
//
// OnAlertButtonClick (sound 0 first):
//   "yes"     -> onYes when set (the lobby's quit question), otherwise the
//                lobby; the alert goes with the screen
//   "watch"   -> onWatch (the opener's rewarded video); the alert gives way
//                once the video shows, otherwise it stays
//   "ok", "cancel" -> close
//   "gsign"   -> games-service sign-in with internet, otherwise the toast
//                "Please check your internet connection!"; close
//   "gcancel" -> store playgames = 0 and save; close
//   anything else -> nothing
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/text.h"
#include "screens/ui_kit.h"

class AlertUI : public ui::PopupScreen {
 public:
  static AlertUI* Inst;  // the latest alert
  static constexpr platform::Vec2 kBodySize{640, 380};

  explicit AlertUI(platform::Scene& scene);
  ~AlertUI() override;

  void Init(const std::string& title, const std::string& msg);
  void OnAlertButtonClick(const std::string& str);
  // Places the visible buttons in a centred row (also run on the next frame by itself).
  void Layout();
  // Names of the buttons shown, left to right.
  std::vector<std::string> visibleButtons() const;

  platform::Text* title = nullptr;
  platform::Text* msg = nullptr;
  platform::Button* OkBtn = nullptr;
  platform::Button* CancelBtn = nullptr;
  platform::Button* YesBtn = nullptr;
  platform::Button* signIn = nullptr;
  platform::Button* cancelSignBtn = nullptr;
  platform::Button* watchBtn = nullptr;
  // What "yes" does instead of going to the lobby.
  std::function<void()> onYes;
  // What "watch" does: true when the video it started is showing.
  std::function<bool()> onWatch;
  // Enter takes the affirmative button on the right, unless saying yes costs
  // the player something: then a stray Enter cancels.
  bool cancelIsDefault = false;

 private:
  std::vector<platform::Button*> buttons() const;
};

// An alert made from GS.alertPrefeb under `parent`, with title and message set
// (only OK shown).
AlertUI& ShowAlert(platform::Element& parent, const std::string& title, const std::string& msg);
// Where popups of the current screen go: the lobby's root while the lobby
// exists, otherwise the current screen's root.
platform::Element& PopupParent(platform::Scene& scene);
