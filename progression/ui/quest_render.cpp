/*
 * Lays out one quest row in the constructor and leaves its content to SetData, which can be called
 * again to refresh the row. SetData works on the caller's quest, not a copy: it keeps a pointer
 * for the later claim and may change the progress stored there. A press runs collect, which passes
 * that same quest to onClaim; the row itself neither pays nor marks anything.
 */
#include "progression/ui/quest_render.h"

#include "progression/quest_manager.h"
#include "screens/ui_kit.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

constexpr float kBarWidth = 300;

const char* iconFor(QuestType type) {
  switch (type) {
    case QuestType::WonGame: return "ui/icon_trophy";
    case QuestType::WatchVideo: return "ui/icon_star";
    case QuestType::PlayGameChips: return "ui/icon_chips";
    case QuestType::WonGameChips: return "ui/icon_coin";
    case QuestType::PlayGame:
    // These two, and any value outside the enum, fall through to the cards icon.
    case QuestType::None: break;
  }
  return "ui/icon_cards";
}

}  // namespace

QuestRender::QuestRender(platform::Scene& scene, int row) : Element(scene, "QuestRender" + std::to_string(row)) {
  setSize(kSize);
  ui::MakePanel(*this, "strip", kSize, ui::PanelStyle::Dark);

  auto& disc = add<platform::Image>("iconDisc", nullptr, pal::kGoldDeep);
  disc.setSize({44, 44});
  disc.setCornerRadius(22);
  disc.setPosition({-kSize.x / 2 + 42, 0});
  icon_ = &add<platform::Image>("icon");
  icon_->setSize({28, 28});
  icon_->setPreserveAspect(true);
  icon_->setPosition({-kSize.x / 2 + 42, 0});

  const float left = -kSize.x / 2 + 84;
  NameText = &ui::MakeLabel(*this, "", 20, pal::kCream, true);
  NameText->setName("NameText");
  NameText->setAlign(platform::TextAlign::Left);
  NameText->setSize({420, 26});
  // Positions are centres, so a 420-wide label placed at left + 210 starts exactly at left.
  NameText->setPosition({left + 210, 11});

  auto& frame = add<platform::Image>("progressFrame", ui::UiPicture(*this, "ui/progress_frame"));
  frame.setBorders({24, 24, 24, 24});
  // Built at double size and scaled by half: 600 x 40 appears as 300 x 20, and the 24-unit borders
  // as 12.
  frame.setSize({kBarWidth * 2, 40});
  frame.setScale(0.5f);
  frame.setPosition({left + kBarWidth / 2, -14});
  progressImage = &add<platform::Image>("progressImage", ui::UiPicture(*this, "ui/progress_fill"));
  progressImage->setBorders({24, 24, 24, 24});
  progressImage->setSize({kBarWidth * 2, 40});
  progressImage->setScale(0.5f);
  progressImage->setPosition({left + kBarWidth / 2, -14});
  progressImage->setFill(platform::Image::Fill::Horizontal);
  ProgressText = &ui::MakeLabel(*this, "", 15, pal::kWhite, true);
  ProgressText->setName("ProgressText");
  ProgressText->setSize({kBarWidth, 20});
  ProgressText->setPosition({left + kBarWidth / 2, -14});

  const float right = kSize.x / 2 - 100;
  bonusChips = &add<platform::Element>("bonusChips");
  bonusChips->setSize({170, 50});
  bonusChips->setPosition({right, 0});
  auto& coin = ui::MakePicture(*bonusChips, "coin", "ui/coin", {34, 34});
  coin.setPosition({-56, 0});
  BonusText = &ui::MakeLabel(*bonusChips, "", 26, pal::kGold, true);
  BonusText->setName("BonusText");
  BonusText->setAlign(platform::TextAlign::Left);
  BonusText->setSize({120, 32});
  BonusText->setPosition({22, 0});

  btnClaim = &ui::MakeButton(*this, "claim" + std::to_string(row), "CLAIM", ui::ButtonStyle::Green, {150, 48});
  // Shares its place with bonusChips, so SetData must never show both.
  btnClaim->setPosition({right, 0});
  btnClaim->setOnClick([this] { collect(); });
}

void QuestRender::SetData(QuestVo& vo, bool isDaily, bool /*isEven*/) {
  // The quest must outlive the row or the next SetData, as collect dereferences this pointer.
  questVo = &vo;
  // Runs before anything is read from vo, because renewing a milestone can change the values shown
  // below.
  if (!isDaily) QuestManager::UpdateCompletedQuest(vo);
  NameText->setText(vo.Name);
  // The cap is written back to the quest itself: 12 of 10 becomes 10 of 10 in the list too.
  if (vo.AchievedValue > vo.TargetValue) vo.AchievedValue = vo.TargetValue;
  ProgressText->setText(GS::FormatNumber(vo.AchievedValue) + " / " + GS::FormatNumber(vo.TargetValue));
  BonusText->setText(GS::FormatNumber(vo.Bonus));
  // A target of 0 or less (damaged store) counts as done rather than dividing by zero.
  const int64_t percent =
      vo.TargetValue > 0 ? static_cast<int64_t>(static_cast<__int128>(vo.AchievedValue) * 100 / vo.TargetValue) : 100;
  // The percentage is a whole number rounded down, so 199 of 200 gives 99 and a fill of 0.99; the
  // bar is full only when the target is reached. The 128-bit product keeps achieved x 100 from
  // overflowing.
  progressImage->setFillAmount(static_cast<float>(percent) / 100.0f);
  icon_->setPicture(ui::UiPicture(*this, iconFor(vo.questType)));
  const bool reached = vo.AchievedValue >= vo.TargetValue;
  if (vo.isCompleted) {
    btnClaim->setActive(true);
    btnClaim->setInteractable(false);
    ui::ButtonLabel(*btnClaim)->setText("CLAIMED");
    btnClaim->findAs<platform::Image>("face")->setPicture(ui::UiPicture(*this, "ui/btn_grey"));
    bonusChips->setActive(false);
  } else {
    // Label, face and interactable state are all set again here, so a row that showed CLAIMED
    // turns back correctly when its milestone is renewed.
    btnClaim->setActive(reached);
    btnClaim->setInteractable(true);
    ui::ButtonLabel(*btnClaim)->setText("CLAIM");
    btnClaim->findAs<platform::Image>("face")->setPicture(ui::UiPicture(*this, "ui/btn_green"));
    bonusChips->setActive(!reached);
  }
}

void QuestRender::collect() {
  GS::Inst->PlaySFX(0);
  // Before the first SetData, or with no onClaim set, a press only plays the sound.
  if (questVo && onClaim) onClaim(*questVo);
}
