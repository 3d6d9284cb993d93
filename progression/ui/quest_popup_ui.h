// The quest screen (popup "QuestPopupUI"), opened by the lobby's "quest"
// button: two tabs, "daily" and "milestone" (the selected one cannot be
// pressed), and one QuestRender row per quest of the selected list, in a
// scrolling container (62 units a row, so seven fit without scrolling) kept at
// the top while the screen opens.
//
// A claim ("claim<row>") takes one off the badge count and closes the screen;
// once it has closed, the quest is marked claimed and its bonus (as it stood
// when claimed) is credited through the lobby's coin flight along the quest
// path, both in one save: a save while the screen closes (the game paused)
// stores neither, so a crash then leaves the quest claimable. One claim per
// opening: a second press, on that row or another, while the screen closes
// credits nothing. If the screen is destroyed before
// it has finished closing (the lobby left), the claimed bonus is credited all
// the same, without the flight.
// "close" and the back key close it (backdrop fade, ease-in-back shrink).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/scroll.h"
#include "screens/ui_kit.h"
#include "state/quest_records.h"

class QuestRender;

class QuestPopupUI : public ui::PopupScreen {
 public:
  static QuestPopupUI* Inst;
  static constexpr float kRowHeight = 62;

  explicit QuestPopupUI(platform::Scene& scene);
  ~QuestPopupUI() override;

  void onBtnClick(const std::string& name);
  // 1: the daily tab, 0: the milestone tab.
  void SelectButtons(int32_t value);
  void setData();
  void onCollect(QuestVo& vo);
  void onCloseScreen() override;
  void CloseScreen() override;
  void OnAnimCompleted();
  void onAnimCompleted() override { OnAnimCompleted(); }
  bool dailySelected() const;

  platform::ScrollView* rendContainer = nullptr;
  std::vector<QuestRender*> objsList;
  platform::Button* btnDaily = nullptr;
  platform::Button* btnMileStone = nullptr;
  std::optional<QuestVo> winnerVo;  // the quest just claimed
  bool isAnimStated = false;

 private:
  void payClaim(bool withFlight);
  void styleTab(platform::Button& tab, bool selected);
  bool paid_ = false;
  bool winnerDaily_ = true;
};
