/*
 * Builds the screen that shows the last completed level with its bonus, and pays that bonus. The
 * constructor lays out the panel and has SetLevelData fill the two labels from the level manager's
 * LastLevelUpData; onCollect reads that record again for the amount it credits. After the credit,
 * the screen closes through DestroyScreen, either straight from onCollect or later when a coin
 * flight is under way. collected_ and destroying_ hold the credit and the closing to one run each,
 * however many presses or callers arrive.
 */
#include "progression/ui/level_up_popup.h"

#include <iterator>

#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "progression/level_manager.h"
#include "progression/ui/reward_credit.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

LevelUpPopup* LevelUpPopup::Inst = nullptr;

namespace {

constexpr Vec2 kBody{620, 470};
constexpr double kTwinkleSeconds = 0.6;

}  // namespace

LevelUpPopup::LevelUpPopup(platform::Scene& scene) : PopupScreen(scene, "LevelUpPopup", kBody) {
  Inst = this;
  popup = _rect;
  auto& body = *_rect;
  // A warm glow behind the panel.
  auto& rays = ui::MakePicture(body, "rays", "ui/glow", {760, 760});
  rays.setPosition({0, 40});
  rays.setOpacity(0.8f);
  ui::MakePopupFrame(body, "Level Up!", 360);

  auto& caption = ui::MakeLabel(body, "LEVEL COMPLETE", 24, pal::kMuted, true);
  caption.setSize({400, 30});
  caption.setPosition({0, 150});
  auto& star = ui::MakePicture(body, "star", "ui/star_on", {170, 170});
  star.setPosition({0, 55});
  // Sparkles twinkling round the star, each on its own beat.
  const Vec2 spots[] = {{-120, 110}, {118, 96}, {-96, 0}, {104, 6}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    auto& sparkle = ui::MakePicture(body, "sparkle", "ui/sparkle", {46, 46});
    sparkle.setPosition(spots[i]);
    sparkle.setOpacity(0.2f);
    auto* s = &sparkle;
    // Start delays of 0, 0.25, 0.5 and 0.75 s keep the four sparkles out of step. The repeat
    // period equals the fade length, so one fade has run its time when the next starts.
    sparkle.after(0.25 * static_cast<double>(i), [s] {
      s->every(kTwinkleSeconds, [s] {
        // The direction comes from the present opacity: a sparkle starts at 0.2, so it first fades
        // up to 1.0, then back. Testing against the middle value tolerates a fade that stopped
        // slightly short of its end.
        const float to = s->opacity() > 0.5f ? 0.2f : 1.0f;
        platform::fadeTo(*s, to, platform::over(kTwinkleSeconds, platform::Ease::Linear));
      });
    });
  }
  LevelText = &ui::MakeLabel(body, "", 58, platform::Color::rgba8(74, 40, 6), true);
  LevelText->setName("LevelText");
  LevelText->setShadow(platform::Color::rgba8(255, 240, 190, 160));
  LevelText->setSize({150, 70});
  LevelText->setPosition({0, 50});

  auto& reward = ui::MakeLabel(body, "Your reward", 22, pal::kCream);
  reward.setSize({300, 28});
  reward.setPosition({0, -58});
  auto& coin = ui::MakePicture(body, "coin", "ui/coin", {46, 46});
  coin.setPosition({-80, -102});
  chipsText = &ui::MakeLabel(body, "", 44, pal::kGold, true, true);
  chipsText->setName("chipsText");
  chipsText->setAlign(platform::TextAlign::Left);
  chipsText->setSize({240, 54});
  chipsText->setPosition({72, -102});

  collectBtn = &ui::MakeButton(body, "collect", "COLLECT", ui::ButtonStyle::Green, {260, 78});
  // Positions count from the panel's centre with y upwards, so this is -470 / 2 + 58 = -177, that
  // is 58 units above the bottom edge.
  collectBtn->setPosition({0, -kBody.y / 2 + 58});
  collectBtn->setOnClick([this] { onCollect(); });
  // The back key collects too, but only while the button is unspent. After that it does nothing,
  // so it cannot cut off the coin flight.
  setOnBack([this] { if (collectBtn->interactable()) onCollect(); });

  SetLevelData();
}

LevelUpPopup::~LevelUpPopup() {
  // A newer popup may already have put itself in Inst; only the current holder clears it.
  if (Inst == this) Inst = nullptr;
}

void LevelUpPopup::SetLevelData() {
  // Without a level manager or a recorded level-up, both labels show zero.
  const LevelData* last = LevelManager::Inst ? LevelManager::Inst->LastLevelUpData : nullptr;
  chipsText->setText(GS::FormatNumber(last ? last->BonusChips : 0));
  LevelText->setText(GS::FormatNumber(last ? last->Level : 0));
}

void LevelUpPopup::onCollect() {
  GS& gs = *GS::Inst;
  gs.PlaySFX(1);
  // One press, one credit: the button is spent while the coins fly.
  if (collected_) return;
  // Set before CreditReward runs, so a press that arrives during the credit or the flight finds it
  // already spent.
  collected_ = true;
  collectBtn->setInteractable(false);
  // Taken: the button says so at once while the coins fly to the counter.
  if (auto* label = collectBtn->findAs<platform::Text>("label")) label->setText("COLLECTED");
  collectBtn->setOpacity(0.55f);
  const LevelData* last = LevelManager::Inst ? LevelManager::Inst->LastLevelUpData : nullptr;
  // The lobby's flight closes the screen when its last coin lands; without a
  // lobby there is no flight, and the screen closes at once.
  if (CreditReward(last ? last->BonusChips : 0, RewardPath::Level) == RewardCredit::Flying) {
    AnnounceRewardChanged();
  } else {
    DestroyScreen();
  }
}

void LevelUpPopup::DestroyScreen() {
  // Both onCollect and the lobby may ask for the closing. A second pass would restart the shrink
  // and schedule another destroy.
  if (destroying_) return;
  destroying_ = true;
  platform::scaleTo(*popup, {0, 0}, platform::over(kScaleSeconds, platform::Ease::InBack));
  platform::fadeTo(*_blurBG, 0, platform::over(kScaleSeconds));
  // kDestroyAfter is as long as kScaleSeconds, so the shrink can play out before the screen goes;
  // a shorter delay would cut it off.
  after(kDestroyAfter, [this] { destroy(); }, platform::TimeKind::Game, "destroy");
}
