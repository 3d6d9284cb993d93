// The rules popup: five pages leafed through by swiping (a release more than
// 150 units left or right of the press turns one page) or with "back" and
// "next", with a row of page dots; "close" and the back key close it. The
// scroll position of page p is p / 4; each turn animates it in 0.2 s
// (ease-out expo). Swipes during the 0.5 s opening animation are ignored.
// Opens and closes with the common popup animation.
#pragma once

#include <array>
#include <string>

#include "platform/image_element.h"
#include "platform/scroll.h"
#include "screens/ui_kit.h"

class RulesScript : public ui::PopupScreen {
 public:
  static RulesScript* Inst;
  static constexpr float kSwipeThreshold = 150;
  static constexpr double kTurnSeconds = 0.2;
  static constexpr int kPages = 5;
  static constexpr float kPageWidth = 940;

  explicit RulesScript(platform::Scene& scene);
  ~RulesScript() override;

  void OnHelpBtnClick(const std::string& str);
  void moveRuleScreen(float newVal);
  void PageRound();
  void onAnimCompleted() override;

  platform::Element* rendContainer = nullptr;
  platform::ScrollBar* sb = nullptr;
  std::array<platform::Image*, kPages> Rounds{};
  std::array<platform::Color, 2> roundClr{platform::Color::rgba8(90, 110, 100), ui::palette::kGold};
  platform::Vec2 firstPos, secondPos, resultPos;
  float noOfPage = kPages - 1;
  float page = 0;
  float lastPage = 0;
  float value = 0;
  bool isANim = true;

 private:
  void onPointer(const platform::PointerEvent& event);
  void animateTo(float position);
  void buildPages();
  platform::ScrollView* view_ = nullptr;
  platform::Element* backButton_ = nullptr;
  platform::Element* nextButton_ = nullptr;
  bool pressed_ = false;
};
