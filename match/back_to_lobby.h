// The match screen's side menu: slides in from the left over a dimmed table
// (to x -293 in 0.4 s, ease-out back) and out again (to -650 in 0.3 s,
// ease-in back). Each row answers anywhere on it, its round button and its
// words alike: "sound" and "vibrate" flip their switches (stored
// at the next save), "lobby" closes the menu and 0.3 s later asks "Exit
// Table", "back" (and the back key) closes it.
#pragma once

#include <string>

#include "platform/button.h"
#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/text.h"

class MatchArt;

class BackToLobby : public platform::Element {
 public:
  static BackToLobby* Inst;
  static constexpr float kOpenX = -293;
  static constexpr float kClosedX = -650;

  BackToLobby(platform::Scene& scene, MatchArt& art);
  ~BackToLobby() override;

  void OpenBackToLobby();
  void OnLobbyBtnClick(const std::string& str);
  void OpenAlert();
  void onCloseScreen();
  void CloseScreen();

  bool isOpen() const { return active() && open_; }

  platform::Element* _rect = nullptr;
  platform::Element* _blurBG = nullptr;
  platform::Image* soundOnOff = nullptr;
  platform::Image* viabrateOnOff = nullptr;

 private:
  void updateIcons();

  MatchArt& art_;
  platform::Text* soundState_ = nullptr;
  platform::Text* vibrateState_ = nullptr;
  bool open_ = false;
};
