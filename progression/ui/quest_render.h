// One row of the quest screen: the quest's name, a progress bar with
// "achieved / target", and on the right either its bonus (while unfinished) or
// the claim button "claim<row>" (once achieved reaches the target; shown
// greyed as "CLAIMED" after the claim). Showing a milestone row renews a
// claimed milestone first, and any progress above the target is brought down
// to it.
#pragma once

#include <functional>
#include <string>

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/text.h"
#include "state/quest_records.h"

class QuestRender : public platform::Element {
 public:
  static constexpr platform::Vec2 kSize{780, 56};

  QuestRender(platform::Scene& scene, int row);

  void SetData(QuestVo& vo, bool isDaily, bool isEven);
  // The claim button: sound 0, then onClaim(questVo).
  void collect();

  platform::Text* NameText = nullptr;
  platform::Text* ProgressText = nullptr;
  platform::Text* BonusText = nullptr;
  platform::Image* progressImage = nullptr;
  platform::Button* btnClaim = nullptr;
  platform::Element* bonusChips = nullptr;
  QuestVo* questVo = nullptr;
  std::function<void(QuestVo&)> onClaim;

 private:
  platform::Image* icon_ = nullptr;
};
