/*
 * Builds a popup from the engine's record of the last finished trick, with one slot per throw and
 * a line telling the outcome. The contents hang under content_, which open() makes anew and
 * close() destroys, while the popup element itself stays and is only switched on and off. A
 * full-screen button lies over the contents and leads, like the back key, to close().
 */
#include "match/last_trick_popup.h"

#include <string>

#include "cards/ui/card_distribution.h"
#include "cards/ui/match_widgets.h"
#include "cards/ui/table_layout.h"
#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "state/gs.h"

using platform::Vec2;

namespace {

constexpr Vec2 kBoxSize{820, 420};
constexpr float kCardStep = 126;

// Seat 0 is the human player. Another seat gives its username, or "Seat 2" and the like when its
// number is past the list or it has no player record.
std::string seatName(int32_t seat) {
  if (seat == 0) return "You";
  const auto& seats = GS::Inst->_playersUIInfo;
  return static_cast<size_t>(seat) < seats.size() && seats[static_cast<size_t>(seat)].info
             ? seats[static_cast<size_t>(seat)].info->username
             : "Seat " + std::to_string(seat);
}

}  // namespace

LastTrickPopup::LastTrickPopup(platform::Scene& scene, MatchArt& art, CardDistribution& engine)
    : platform::Element(scene, "LastTrickPopup"), art_(art), engine_(engine) {
  setSize(platform::Scene::kCanvasSize);
  setActive(false);
  setOnBack([this] { close(); });
}

bool LastTrickPopup::open() {
  const FinishedTrick& trick = engine_.lastFinishedTrick();
  // Both refusals come before anything is touched, so the caller can stay silent on false.
  if (engine_.dealing() || trick.throws.empty()) return false;
  if (content_) content_->destroy();
  content_ = &add<platform::Element>("content");
  content_->setSize(platform::Scene::kCanvasSize);
  match_ui::AddDimmer(*content_, "lastTrickDimmer");
  auto& box = match_ui::AddPanel(*content_, art_, "popup_frame", 44, kBoxSize, {0, 0}, "lastTrickBox");
  auto& ribbon = match_ui::AddPanel(box, art_, "popup_title", 28, {320, 70}, {0, kBoxSize.y / 2 - 4}, "title");
  match_ui::AddLabel(ribbon, "Last Trick", 30, match_ui::kCream, {280, 50}, {0, match_ui::kRibbonFaceCentre}, true,
                     "lastTrickTitle");

  const auto n = static_cast<float>(trick.throws.size());
  for (size_t i = 0; i < trick.throws.size(); ++i) {
    const auto& [seat, card] = trick.throws[i];
    // Slots are centred on the box: three throws stand at -126, 0 and 126, four at -189, -63, 63
    // and 189.
    const float x = (static_cast<float>(i) - (n - 1) / 2) * kCardStep;
    // A trick is picked up because of its last throw, so only that card can carry the tag.
    const bool thola = trick.pickedUp && i + 1 == trick.throws.size();
    auto& slot = box.add<platform::Element>("throw" + std::to_string(i));
    slot.setPosition({x, 30});
    auto& face = slot.add<platform::Image>(card->card_name, card->card_sprite);
    face.setSize(match_layout::kHandCardSize);
    if (thola) {
      auto& tag = match_ui::AddPanel(slot, art_, "panel", 32, {110, 34}, {0, 82}, "tholaTag");
      match_ui::AddLabel(tag, "THOLA", 20, match_ui::kLoss, {100, 28}, {0, 0}, true, "tholaText");
    }
    match_ui::AddLabel(slot, seatName(seat), 20, seat == trick.winner ? match_ui::kGold : match_ui::kCream,
                       {120, 28}, {0, -84}, seat == trick.winner, "seatName");
  }
  const std::string who = seatName(trick.winner);
  // winner has two readings: the seat that took the cards when pickedUp is set, otherwise the seat
  // that leads next. Seat 0 gets its own wording in both.
  const std::string outcome = trick.pickedUp ? (trick.winner == 0 ? "You picked up the trick"
                                                                  : who + " picked up the trick")
                                             : (trick.winner == 0 ? "Discarded - you lead next"
                                                                  : "Discarded - " + who + " leads next");
  match_ui::AddLabel(box, outcome, 26, trick.pickedUp ? match_ui::kLoss : match_ui::kWin, {700, 36}, {0, -120}, true,
                     "lastTrickOutcome");
  match_ui::AddLabel(box, "Tap anywhere to close", 18, match_ui::kCream, {400, 24}, {0, -166}, false, "lastTrickHint")
      .setOpacity(0.7f);
  // Any tap closes: a clear button over the whole screen takes it.
  auto& closer = content_->add<platform::Button>("lastTrickClose");
  // Added after the box, the button lies above it, so a tap on a card closes the popup too.
  closer.setSize(platform::Scene::kCanvasSize);
  closer.setOnClick([this] { close(); });
  setActive(true);
  bringToFront();
  return true;
}

void LastTrickPopup::close() {
  // Without this test a repeated call would play the click again with nothing showing.
  if (!active()) return;
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (content_) content_->destroy();
  // open() destroys whatever content_ points to, so the pointer may not outlive the contents.
  content_ = nullptr;
  setActive(false);
}
