// The lobby's bottom bar: the timed bonus button with its countdown, Hi-Lo,
// quests with their badge, sharing and the maker's other games.
#include "lobby/dashboard.h"
#include "lobby/decoration_step.h"
#include "lobby/rotate.h"
#include "lobby/rotate_frames.h"
#include "lobby/shine.h"
#include "platform/scene.h"
#include "progression/quest_manager.h"
#include "progression/timer_controller.h"
#include "screens/ui_kit.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

constexpr float kBarY = -296;
constexpr double kFadeBackSeconds = 3.0;
// The bonus rays' frames (the asset tool draws them): sixteen rays repeat
// every 22.5 degrees in eleven frames, of which the last five are the
// mirror images of the first ones after frame 0. Each picture is the top
// half of its frame; the bottom half is it turned half a circle.
constexpr int kBonusRayFramesDrawn = 6;
constexpr float kBonusRayPeriod = 22.5f;

platform::Button& roundButton(platform::Element& parent, const char* name, const char* icon, const char* caption,
                              ui::ButtonStyle style, float x) {
  auto& b = ui::MakeIconButton(parent, name, icon, style, 78);
  b.setPosition({x, kBarY + 10});
  auto& label = ui::MakeLabel(b, caption, 15, pal::kCream, true);
  label.setSize({120, 20});
  label.setPosition({0, -52});
  return b;
}

}  // namespace

void Dashboard::buildBottomBar() {
  auto& ui = *dashboardPrefebUI;
  auto click = [this](const std::string& n) { OnDashboardButtonClick(n); };

  // Timed bonus: a pill with the chips picture and the countdown.
  auto& holder = ui.add<platform::Element>("bonusHolder");
  holder.setSize({250, 100});
  holder.setPosition({-490, kBarY});
  // Slow rays behind the button, until the first coin flight of this lobby:
  // drawn from frames turned in advance (their light already at 0.7).
  RotateFrames::Frames rays;
  for (int k = 0; k < kBonusRayFramesDrawn; ++k) rays.push_back(ui::UiPicture(ui, "ui/bonus_rays_" + std::to_string(k)));
  auto& turning = holder.add<RotateFrames>("bonusRotateObj", std::move(rays), kBonusRayPeriod,
                                          RotateFrames::Symmetry{.mirrored = true, .halfTurn = true});
  turning.setSize({230, 230});
  turning.setPosition({-76, 4});
  bonusRotateObj = &turning;
  // Soft rays turning at 30 degrees a second read as smooth at about 15
  // steps a second: one step of the decorations for each frame.
  constexpr float kRaySpeed = 0.3f;
  Rotate::Attach(turning, kRaySpeed, kDecorationStep);
  glowObj = &ui::MakePicture(holder, "glowObj", "ui/glow", {300, 150});
  glowObj->setActive(false);
  bonusBtn = &holder.add<platform::Button>("bonus");
  bonusBtn->setSize({230, 84});
  bonusImg = &bonusBtn->add<platform::Image>("bonusImg", ui::UiPicture(ui, bonusSprite[0]));
  bonusImg->setBorders({40, 40, 40, 40});
  bonusImg->setSize({460, 168});
  bonusImg->setScale(0.5f);
  auto& stack = ui::MakePicture(*bonusBtn, "bonusChips", "ui/chip_stack", {78, 78});
  stack.setPosition({-76, 4});
  auto& caption = ui::MakeLabel(*bonusBtn, "FREE CHIPS", 17, pal::kCream, true);
  caption.setName("bonusCaption");
  caption.setSize({140, 22});
  caption.setPosition({28, 18});
  bonus_txt = &ui::MakeLabel(*bonusBtn, "", 30, pal::kWhite, true, true);
  bonus_txt->setName("bonus_txt");
  bonus_txt->setSize({140, 36});
  bonus_txt->setPosition({28, -12});
  auto& ready = ui::MakeLabel(*bonusBtn, "COLLECT", 28, pal::kWhite, true, true);
  ready.setName("bonusReady");
  ready.setSize({140, 36});
  ready.setPosition({28, -12});
  ready.setActive(false);
  bonusBtn->setGreyWhenDisabled(false);
  bonusBtn->setInteractable(false);
  bonusBtn->setOnClick(click);
  ShineAnimation::Attach(*bonusBtn);

  roundButton(ui, "hiloGame", "cards", "HI-LO", ui::ButtonStyle::Red, -210).setOnClick(click);
  auto& quest = roundButton(ui, "quest", "trophy", "QUESTS", ui::ButtonStyle::Green, -100);
  quest.setOnClick(click);
  auto& badge = quest.add<platform::Image>("questBadge", nullptr, pal::kRed);
  badge.setSize({34, 34});
  badge.setCornerRadius(17);
  badge.setPosition({28, 28});
  questCountText = &ui::MakeLabel(badge, "0", 18, pal::kWhite, true);
  questCountText->setName("questCountText");
  questCountText->setSize({34, 30});
  badge.setActive(false);
  roundButton(ui, "share", "share", "SHARE", ui::ButtonStyle::Blue, 10).setOnClick(click);
  roundButton(ui, "moregame", "games", "MORE GAMES", ui::ButtonStyle::Gold, 120).setOnClick(click);
}

void Dashboard::showQuestBadge(int32_t n) {
  questCountText->setText(std::to_string(n));
  questCountText->parent()->setActive(n > 0);
}

void Dashboard::UpdateQuest() {
  if (QuestManager::Inst) showQuestBadge(QuestManager::Inst->PendingClaimCount);
}

void Dashboard::ShowMagicTimers() {
  auto* timer = TimerController::Inst;
  if (!timer) return;
  if (timer->_time > 0) {
    // While collected chips fly the timer is held at 1 with no countdown: the
    // spent "00:00" would sit on the still lit button as if it were ready again.
    bonus_txt->setText(timer->ticking() ? timer->CollectTimer : "");
    return;
  }
  bonus_txt->setText("");
  if (!isopen) {
    isopen = true;
    ShowHideCollectBonus(true);
  }
}

void Dashboard::ShowHideCollectBonus(bool isShow) {
  if (!isShow) {
    onCollectChip();
    return;
  }
  bonusBtn->setInteractable(true);
  glowObj->setActive(true);
  bonusImg->setPicture(ui::UiPicture(*this, bonusSprite[1]));
  if (auto* ready = bonusBtn->find("bonusReady")) ready->setActive(true);
}

void Dashboard::onCollectChip() {
  auto* timer = TimerController::Inst;
  if (!isopen || !timer) return;
  isopen = false;
  if (timer->_time > 0) return;
  // Held above zero until the next countdown starts, so nothing collects twice.
  timer->_time = 1;
  PathAnimation(GS::respective_chips[static_cast<size_t>(timer->_index)], _bonuspath, ChipReason::Bonus);
  if (auto* ready = bonusBtn->find("bonusReady")) ready->setActive(false);
  bonusBtn->setInteractable(false);
  // The next step belongs to the timer, not to this lobby: leaving the lobby
  // within the 3 s must not leave the countdown stuck at "collecting".
  timer->after(
      kFadeBackSeconds,
      [timer] {
        timer->AfterCollectChipStartTimer();
        if (Dashboard::Inst) Dashboard::Inst->ChangeStoreChipFade();
      },
      platform::TimeKind::Game, "ChangeStoreChipFade");
}

void Dashboard::ChangeStoreChipFade() {
  bonusBtn->setInteractable(false);
  glowObj->setActive(false);
  bonusImg->setPicture(ui::UiPicture(*this, bonusSprite[0]));
}
