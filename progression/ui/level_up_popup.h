// The level-up screen (popup "LevelUpPopup"), shown by the lobby's arrival
// draw when a level was completed since the lobby last ran. It shows the
// number and the bonus of the level just completed; "collect" (or the back
// key) credits the bonus through the lobby's coin flight along the level path,
// once: the button is spent by the first press. The lobby closes the screen
// when the last coin lands (DestroyScreen: shrink over 0.5 s, gone 0.5 s later).
#pragma once

#include "platform/button.h"
#include "platform/text.h"
#include "screens/ui_kit.h"

class LevelUpPopup : public ui::PopupScreen {
 public:
  static LevelUpPopup* Inst;
  static constexpr double kScaleSeconds = 0.5;
  static constexpr double kDestroyAfter = 0.5;

  explicit LevelUpPopup(platform::Scene& scene);
  ~LevelUpPopup() override;

  void SetLevelData();
  void onCollect();
  void onCompleteStarAnim() {}
  void onAnimCompleted() override { onCompleteStarAnim(); }
  void DestroyScreen();
  // The lobby closes the screen this way too.
  void onCloseScreen() override { DestroyScreen(); }

  platform::Text* chipsText = nullptr;
  platform::Text* LevelText = nullptr;
  platform::Element* popup = nullptr;  // the panel scaled in and out (_rect)
  platform::Button* collectBtn = nullptr;

 private:
  bool collected_ = false;
  bool destroying_ = false;
};
