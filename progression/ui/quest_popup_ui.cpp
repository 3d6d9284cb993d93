/*
 * Builds the two-tab quest list and turns a pressed claim into one payment. A tab press goes
 * through SelectButtons, which restyles both tabs and lets setData rebuild the rows from the
 * matching list in GS. A row's claim reaches onCollect, which copies the quest and starts the
 * closing without paying yet. CloseScreen then pays through payClaim, and the destructor does so
 * if the closing never got that far.
 */
#include "progression/ui/quest_popup_ui.h"

#include "platform/scene.h"
#include "progression/quest_manager.h"
#include "progression/ui/quest_render.h"
#include "progression/ui/reward_credit.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

QuestPopupUI* QuestPopupUI::Inst = nullptr;

namespace {

constexpr Vec2 kBody{880, 620};
constexpr Vec2 kList{800, 436};
constexpr float kListY = -60;

}  // namespace

QuestPopupUI::QuestPopupUI(platform::Scene& scene) : PopupScreen(scene, "QuestPopupUI", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Quests", 340);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string&) { onCloseScreen(); });

  auto tab = [&](const char* name, const char* label, float x) -> platform::Button& {
    auto& b = ui::MakeButton(body, name, label, ui::ButtonStyle::Gold, {240, 64});
    b.setPosition({x, 212});
    // The selected tab is the disabled one, so the usual greying would make it look unavailable.
    // styleTab picks its look instead.
    b.setGreyWhenDisabled(false);
    b.setOnClick([this](const std::string& n) { onBtnClick(n); });
    return b;
  };
  btnDaily = &tab("daily", "DAILY", -130);
  btnMileStone = &tab("milestone", "MILESTONE", 130);

  auto& well = body.add<platform::Image>("listWell", nullptr, platform::Color::rgba8(0, 0, 0, 70));
  well.setSize({kList.x + 16, kList.y + 12});
  well.setCornerRadius(16);
  well.setPosition({0, kListY});
  rendContainer = &body.add<platform::ScrollView>("rendContainer");
  rendContainer->setHorizontal(false);
  rendContainer->setVertical(true);
  rendContainer->setSize(kList);
  rendContainer->setPosition({0, kListY});

  isAnimStated = true;
  // The list stays scrolled to the top while the screen opens.
  atFrameEnd([this] {
    if (isAnimStated) rendContainer->setNormalizedPosition({0, 0});
  }, "keepTop");
  // This must come last: it styles both tab buttons and fills rendContainer, so all three have to
  // exist.
  SelectButtons(1);
}

QuestPopupUI::~QuestPopupUI() {
  // Pays a claim whose closing was cut short. The flight is left out because a screen being
  // destroyed must not build elements; if CloseScreen has already paid, this does nothing.
  payClaim(false);
  if (Inst == this) Inst = nullptr;
}

// The selected tab has no field of its own: it is the one that cannot be pressed. Enabling or
// disabling btnDaily for another reason would therefore change which list is shown.
bool QuestPopupUI::dailySelected() const { return !btnDaily->interactable(); }

void QuestPopupUI::OnAnimCompleted() {
  isAnimStated = false;
  // Stops the per-frame scroll reset, which would otherwise hold the list at the top against the
  // player's dragging.
  cancel("keepTop");
}

void QuestPopupUI::onBtnClick(const std::string& name) {
  GS::Inst->PlaySFX(0);
  if (name == "daily") {
    SelectButtons(1);
  } else if (name == "milestone") {
    SelectButtons(0);
    setData();
  }
}

void QuestPopupUI::styleTab(platform::Button& tab, bool selected) {
  tab.setInteractable(!selected);
  if (auto* face = tab.findAs<platform::Image>("face"))
    face->setPicture(ui::UiPicture(tab, selected ? "ui/btn_gold" : "ui/btn_grey"));
  if (auto* label = ui::ButtonLabel(tab))
    label->setColor(selected ? platform::Color::rgba8(74, 40, 6) : pal::kCream);
}

void QuestPopupUI::SelectButtons(int32_t value) {
  // Both tabs are set before setData runs, since setData reads the selection back from the daily
  // button.
  styleTab(*btnDaily, value == 1);
  styleTab(*btnMileStone, value != 1);
  setData();
}

void QuestPopupUI::setData() {
  for (auto* row : objsList) row->destroy();
  objsList.clear();
  GS& gs = *GS::Inst;
  const bool daily = dailySelected();
  auto& list = daily ? gs.DailyQuests : gs.mileStoneQuests;
  auto& content = rendContainer->content();
  const float height = static_cast<float>(list.size()) * kRowHeight;
  content.setSize({kList.x, height});
  for (size_t i = 0; i < list.size(); ++i) {
    auto& row = content.add<QuestRender>(static_cast<int>(i));
    // Rows run downwards from the top of a content area centred on zero. With 10 quests the height
    // is 620, so row 0 sits at 310 - 31 = 279 and row 9 at 310 - 589 = -279.
    row.setPosition({0, height / 2 - kRowHeight * (static_cast<float>(i) + 0.5f)});
    row.onClaim = [this](QuestVo& vo) { onCollect(vo); };
    objsList.push_back(&row);
    // The row receives the live list entry by reference, so what it changes in the quest changes
    // the game state.
    row.SetData(list[i], daily, false);
  }
  rendContainer->setNormalizedPosition({0, 0});
}

void QuestPopupUI::onCollect(QuestVo& vo) {
  // One claim per opening: the screen is closing from the first.
  if (winnerVo || closing()) return;
  if (QuestManager::Inst) {
    auto& quests = *QuestManager::Inst;
    quests.PendingClaimCount -= 1;
  }
  // The quest is marked claimed in the live list together with its credit
  // (payClaim), so a save in between (the game paused) stores neither.
  winnerVo = vo;
  // Only the copy is marked here; the live entry waits for payClaim.
  winnerVo->isCompleted = true;
  // Remembered now because payClaim runs later and must search the list the claim came from,
  // whichever tab is selected by then.
  winnerDaily_ = dailySelected();
  AnnounceQuestClaimed();
  for (auto* row : objsList) row->btnClaim->setInteractable(false);
  onCloseScreen();
}

void QuestPopupUI::onCloseScreen() {
  // A repeated close request while the screen is closing gives no second sound and does not
  // restart the closing.
  if (closing()) return;
  GS::Inst->PlaySFX(0);
  PopupScreen::onCloseScreen();
}

void QuestPopupUI::CloseScreen() {
  // The claim is paid before the base class completes the closing, while this screen is certain to
  // exist.
  payClaim(true);
  PopupScreen::CloseScreen();
}

void QuestPopupUI::payClaim(bool withFlight) {
  // CloseScreen and the destructor both come here, and paid_ lets only the first through. It is
  // set before the outcome is known, so a refused credit is not tried again by the destructor.
  if (!winnerVo || paid_) return;
  paid_ = true;
  GS& gs = *GS::Inst;
  // winnerVo is a copy, so the live quest is found again by its id. It is marked before
  // CreditReward because the save made there has to contain the mark along with the chips.
  for (auto& quest : winnerDaily_ ? gs.DailyQuests : gs.mileStoneQuests) {
    if (quest.id == winnerVo->id) {
      quest.isCompleted = true;
      break;
    }
  }
  if (CreditReward(winnerVo->Bonus, RewardPath::Quest, withFlight) != RewardCredit::Refused) return;
  // Not saved: the quest stays claimable, so no later save stores it claimed without its chips.
  for (auto& quest : winnerDaily_ ? gs.DailyQuests : gs.mileStoneQuests) {
    if (quest.id == winnerVo->id) quest.isCompleted = false;
  }
  gs.stageData();
}
