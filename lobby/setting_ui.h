// The settings popup: sound and vibration switches, the robots' level for quick
// play and the public tables ("robots", each press the next of Easy, Classic,
// Expert), the hints switch ("hints"), the card speed ("speed": Normal, Fast,
// Instant in turn), the card faces ("faces": Classic, Four colours, Large
// index in turn; the next match deals them), the rules pages ("help")
// and the version. Every button plays the click first, with the sound
// setting as it was before the press, so switching sound off still clicks and
// switching it on again does not. "gsign" signs in to the games service
// (online; otherwise the toast "Please check your internet connection!") and
// reads "Signed in" once it has. The switches change GS at once; the global
// save stores them. "back" and the back key close it (common animation).
#pragma once

#include <array>
#include <string>

#include "platform/image_element.h"
#include "platform/text.h"
#include "screens/ui_kit.h"

class SettingUI : public ui::PopupScreen {
 public:
  static SettingUI* Inst;

  explicit SettingUI(platform::Scene& scene);
  ~SettingUI() override;

  void OnSettingBtnClick(const std::string& name);

  platform::Image* soundOnOff = nullptr;
  platform::Image* viabrateOnOff = nullptr;
  platform::Image* hintsOnOff = nullptr;   // "hints": the match's hint button
  platform::Button* robots = nullptr;      // "robots": Easy, Classic, Expert in turn
  platform::Button* speed = nullptr;       // "speed": Normal, Fast, Instant in turn
  platform::Button* faces = nullptr;       // "faces": Classic, Four colours, Large index in turn
  std::array<ui::PictureRef, 2> sounds{};  // 0 on, 1 off
  platform::Text* version = nullptr;
  platform::Button* signIn = nullptr;  // "gsign": games-service sign-in

 private:
  void refresh();
  void refreshSignIn();
  platform::Image* soundIcon_ = nullptr;
  platform::Image* vibrateIcon_ = nullptr;
  platform::Image* hintsIcon_ = nullptr;
};
