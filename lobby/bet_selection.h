// The private-table panel of the lobby: seat buttons "seats3".."seats6", mode
// buttons "Classic", "Challenging", "Pro" (the chosen one ticked), the table's
// robots "robotsEasy", "robotsClassic", "robotsExpert" (marked with the
// settings' level each time the panel shows), and the
// boot popup with the slider "bootSlider" over the 14 boots, "play" and
// "closeBet"; "close" hides the panel.
//   Show(show): fades the panel in or out over 0.5 s; at the end it stays
//   visible exactly when shown.
//   A seat button sets one deck and the seat count, then opens the boot popup
//   (scale 0 -> 1, 0.5 s ease-out back; closing: ease-in back).
//   "play": the chosen boot, or the alert "You don't have enough chips" when
//   the player has fewer chips; otherwise the waiting indicator and the table.
// The back key closes the boot popup when it is open, otherwise the panel.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "cards/robot_level.h"
#include "cards/varient.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "screens/ui_kit.h"

class BetSelection : public ui::PopupScreen {
 public:
  static BetSelection* Inst;
  static constexpr double kFadeSeconds = 0.5;
  static constexpr double kBootPopupSeconds = 0.5;
  static constexpr std::array<int32_t, 4> playerArr = {3, 4, 5, 6};
  static constexpr std::array<Varient, 3> modeArr = {Varient::Classic, Varient::Challenging, Varient::Pro};

  explicit BetSelection(platform::Scene& scene);
  ~BetSelection() override;

  // The set-up when the panel is first made: slider range, boot text, mode 0, hidden.
  void Init();
  void Show(bool show);
  void SelectMode(int value);
  void SelectPlayer(int value);
  void SelectBet(bool value);
  void OnValueUpdate();
  void OnBetCreateBtnClick(const std::string& str);
  // The lobby's answer to "close": it hides the panel its own way.
  std::function<void()> onClose;
  void ValueUpdateAlpha(float alpha);
  void CloseScreen(bool show);
  void onCompletedAnim(bool value);
  int64_t chosenBoot() const;
  // The table's robots: "robotsEasy", "robotsClassic", "robotsExpert".
  void SelectRobots(RobotLevel level);

  platform::Slider* betSlider = nullptr;
  platform::Text* bootVaueText = nullptr;
  std::array<platform::Image*, 3> Mode{};
  std::array<ui::PictureRef, 2> CheckAndUnCheck{};
  platform::Element* BootSelectBG = nullptr;
  platform::Element* BootSelectPopup = nullptr;

 private:
  void markMode(int value);
  void markRobots(RobotLevel level);
  RobotLevel robots_ = RobotLevel::Classic;
  std::array<platform::Image*, kRobotLevelCount> robotLines_{};
};
