// The bonus wheel's screen (SpinnerScript): the wheel resting in the lobby's
// corner at half size opens into a full-screen spinner and parks again.
//
//   parked (tap "wheel") -> opening 0.6 s -> open: the daily free spin
//   ("freeSpin", no close button: it cannot be dismissed unspun) or the video
//   spin ("videoSpin", which offers the "Get Free Spin" alert, and "close")
//   -> spinning -> paying: the prize is in the balance at once, saved with
//   the day's free spin used up ("LaunchDate") when it was the free spin, the
//   options panel slides in, a second later coins fly to the prize counter
//   while it counts up -> "collect" (once) -> closing 0.4 s -> parked.
// Opening on a day whose free spin is pending resets the daily quests, but at
// most once per calendar day (the day is stored in "DailyQuestReset"), so
// opening it again before collecting keeps the progress made in between.
// Everything it runs belongs to it and dies with the lobby.
#pragma once

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/math.h"
#include "platform/text.h"

class SpinWheel;

class SpinnerScript : public platform::Element {
 public:
  static SpinnerScript* Inst;
  static constexpr const char* kQuestResetKey = "DailyQuestReset";
  static constexpr platform::Vec2 kRestingPos{528, -252};
  static constexpr float kRestingScale = 0.5f;

  explicit SpinnerScript(platform::Scene& scene);
  ~SpinnerScript() override;

  void SpinnerClick(const std::string& type);
  void OnOptionsBtnClick(const std::string& str);
  void onCloseScreen();
  void SetTitle(bool isHide);
  void UpdateTitleText();
  void closeButtonDisplay(bool show);
  void ValueUpdateAlpha(float alpha);
  void CloseValueUpdate(float y);
  void CollectValueUpdate(int64_t value);
  void OnSpinDisplayComplete();
  void CompleteSpin();
  void SpinDown();
  void GeneratePath();
  void GenerateTweenPaths();
  void CoinAnimations(int64_t first, int64_t last, const std::vector<platform::Vec3>& path);
  void CollectAndLoad();
  void RemoveScreen();
  void CloseScreen();
  void showRestingPrizes();
  void setSpinButtonsInteractable(bool on);

  bool isOpen() const { return lastState == "open"; }

  platform::Element* Spinner = nullptr;
  platform::Element* SpinnerRef = nullptr;
  platform::Vec2 spinnerOriginalPos;
  platform::Element* Bg = nullptr;
  platform::Image* _blurBG = nullptr;
  platform::Element* SpinTag = nullptr;
  platform::Button* SpinBtn = nullptr;
  platform::Button* freeSpinBtn = nullptr;
  platform::Element* Tokan = nullptr;
  platform::Button* closeBtn = nullptr;
  platform::Element* _optionsObj = nullptr;
  platform::Text* spinAmount = nullptr;
  platform::Element* spinDailyText = nullptr;
  platform::Element* spinWeelText = nullptr;
  platform::Element* Texts = nullptr;
  platform::Element* Title[2] = {nullptr, nullptr};
  platform::Element* TitleImg = nullptr;
  std::vector<platform::Element*> _curvespinRef;
  std::vector<platform::Vec3> _spinpath;
  std::string lastState;
  bool isFree = false;
  SpinWheel* wheel = nullptr;

 private:
  void build();
  void buildWheel();
  void buildPanel();
  void resetDailyQuestsOncePerDay();
  void showSpinButton(bool show);

  platform::Button* restingBtn_ = nullptr;
  platform::Element* topPrize_ = nullptr;
  platform::Text* topPrizeText_ = nullptr;
  bool collectShown_ = false;
};
