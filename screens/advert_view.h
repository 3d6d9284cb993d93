// The local provider's rewarded video: a full-screen advert of the game's own
// (a card-game poster) with a countdown. When the countdown runs out it
// reports played-to-the-end and shows its close button ("close"); closing
// reports closed and removes it. It swallows every tap beneath it and the
// back key does nothing while it plays. Removed any other way (the screen
// changes), it reports that it was destroyed unclosed.
#pragma once

#include "platform/button.h"
#include "platform/text.h"
#include "screens/ui_kit.h"

class AdvertView : public ui::PopupScreen {
 public:
  explicit AdvertView(platform::Scene& scene);
  ~AdvertView() override;

  // Puts a new advert on top of the current screen.
  static AdvertView& Show(platform::Scene& scene);

  void CloseScreen() override;

 private:
  void build();
  void tick();

  platform::Text* countdown_ = nullptr;
  platform::Button* close_ = nullptr;
  int secondsLeft_ = 0;
  bool closed_ = false;
};
