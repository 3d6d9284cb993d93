/*
 * Shows the finished tricks as a row of pages that scrolls sideways behind a clipping box. Pages
 * lie side by side in rendContainer, noOfPage is the index of the last one, and page is the one
 * being shown or scrolled to. The scroll bar's value, from 0 at the first page to 1 at the last,
 * is the common position that applyScroll turns into an offset. Buttons, arrow keys and swipes
 * change page first and then call animateTo, which moves the bar and the row together.
 */
#include "cards/ui/round_history.h"

#include <cmath>

#include "cards/ui/history_rend_script.h"
#include "cards/ui/sliding_popup.h"
#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "platform/element_tweens.h"
#include "platform/image_element.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;

namespace {

// A box that clips what it holds to its own rect.
class ClipBox : public platform::Element {
 public:
  using platform::Element::Element;
  bool clipsChildren() const override { return true; }
};

constexpr Vec2 kPanelSize{700, 470};

}  // namespace

RoundHistory* RoundHistory::Inst = nullptr;

RoundHistory::RoundHistory(platform::Scene& scene, MatchArt& art, int32_t seats)
    : platform::Element(scene, "RoundHistory"), art_(art), seats_(seats) {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  _blurBG = &match_ui::AddDimmer(*this, "_blurBG");
  // The panel's heights are measured from a point 107 below the canvas centre,
  // so the open panel sits in the middle of the screen.
  auto& holder = add<platform::Element>("holder");
  holder.setPosition({0, -kOpenY});
  auto& panel = match_ui::AddPanel(holder, art_, "popup_frame", 44, kPanelSize, {0, kClosedY}, "_rect");
  _rect = &panel;
  auto& ribbon = match_ui::AddPanel(panel, art_, "popup_title", 28, {330, 70}, {0, kPanelSize.y / 2 - 6}, "title");
  match_ui::AddLabel(ribbon, "Round History", 30, match_ui::kCream, {300, 50}, {0, match_ui::kRibbonFaceCentre})
      .setCentreOnInk(true);

  auto& clip = panel.add<ClipBox>("scrollView");
  clip.setSize({HistoryRendScript::kPageSize.x, HistoryRendScript::kPageSize.y});
  clip.setPosition({0, 20});
  scrollView = &clip;
  rendContainer = &clip.add<platform::Element>("rendContainer");
  emptyText_ = &match_ui::AddLabel(panel, "No round played yet.", 26, match_ui::kCream, {500, 40}, {0, 20}, false,
                                   "emptyText");

  sb = &panel.add<platform::ScrollBar>("sb", platform::ScrollBar::Direction::Horizontal);
  sb->setSize({420, 10});
  sb->setPosition({0, -150});
  sb->setColors(platform::Color::rgba8(0, 0, 0, 110), match_ui::kGold);
  sb->setOnValueChanged([this](float v) { applyScroll(v); });

  match_ui::AddIconButton(panel, art_, "pre", "blue", "back", 60, {-270, -180},
                          [this](const std::string& name) { OnBtnClick(name); });
  auto& next = match_ui::AddIconButton(panel, art_, "next", "blue", "back", 60, {270, -180},
                                       [this](const std::string& name) { OnBtnClick(name); });
  // Both arrows use the same "back" icon, so this one is turned round to point the other way.
  next.find("icon")->setRotation(180);
  auto& round = match_ui::AddPanel(panel, art_, "panel", 32, {180, 50}, {0, -186}, "roundFrame");
  match_ui::AddLabel(round, "Round", 22, match_ui::kCream, {90, 40}, {-28, 0}, false, "roundCaption");
  roundText = &match_ui::AddLabel(round, "1", 26, match_ui::kGold, {60, 40}, {44, 0}, true, "roundText");
  match_ui::AddIconButton(panel, art_, "back", "red", "close", 58, {kPanelSize.x / 2 - 26, kPanelSize.y / 2 - 26},
                          [this](const std::string& name) { OnBtnClick(name); });

  setOnBack([this] { OnBtnClick("back"); });
  setOnPointerAnywhere([this](const platform::PointerEvent& event) { onPointer(event); });
  setOnKey([this](platform::Key key) {
    if (key == platform::Key::Left) OnBtnClick("pre");
    if (key == platform::Key::Right) OnBtnClick("next");
    return true;  // the table beneath takes no keys while this is open
  });

  scrollView->setActive(false);
  setActive(false);
  // Reset writes to the bar, the page row, the empty text and the round number, so it can run only
  // after all of them are built.
  Reset();
}

RoundHistory::~RoundHistory() {
  if (Inst == this) Inst = nullptr;
}

// With five pages noOfPage is 4, so page 2 sits at 0.5. A single page, or none, gives 0 and avoids
// dividing by 0 or by -1.
float RoundHistory::positionOf(float p) const { return noOfPage > 0 ? p / noOfPage : 0; }

void RoundHistory::applyScroll(float v) {
  // With five pages the span is 4 * 560 = 2240, so a value of 0.5 moves the row 1120 to the left,
  // exactly where page 2 was placed. The lower bound covers the empty history, where noOfPage is
  // -1.
  const float span = std::max(0.0f, noOfPage) * HistoryRendScript::kPageSize.x;
  rendContainer->setPosition({-v * span, 0});
}

void RoundHistory::addRoundCard(std::span<CARD* const> cardsList) {
  // Counting starts at -1, so the first trick becomes page 0 at x 0.
  noOfPage += 1;
  auto& view = rendContainer->add<HistoryRendScript>(art_, seats_);
  view.setPosition({noOfPage * HistoryRendScript::kPageSize.x, 0});
  view.SetCards(cardsList);
  roundRendList.push_back(&view);
  emptyText_->setActive(false);
  // The new page is already in the list, so the divisor is at least 1; four pages give a handle of
  // a quarter.
  sb->setHandleSize(1.0f / static_cast<float>(roundRendList.size()));
  // Keep the page in view where it was while pages are added behind it.
  sb->setValueSilently(positionOf(page));
  // Each added page changes the scale of the bar: page 1 moves from 1/2 to 1/3 when a fourth page
  // arrives. The offset is therefore worked out again from the new value, and the row stays where
  // it was.
  applyScroll(sb->value());
}

void RoundHistory::Reset() {
  for (HistoryRendScript* p : roundRendList) p->destroy();
  roundRendList.clear();
  // Has to precede applyScroll, which takes its span from this count.
  noOfPage = -1;
  page = lastPage = value = 0;
  sb->setValueSilently(0);
  sb->setHandleSize(1);
  applyScroll(0);
  emptyText_->setActive(true);
  SetRound();
}

void RoundHistory::OpenPopup() {
  setActive(true);
  open_ = true;
  bringToFront();
  scrollView->setActive(true);
  // Drops a page scroll left over from the last opening, which would otherwise go on moving the
  // row after the jump to the stored page below.
  cancelAll();
  sliding_popup::SlideIn(*_rect, *_blurBG, kOpenY);
  SetRound();
  moveRuleScreen(positionOf(page));
}

void RoundHistory::onCloseScreen() {
  if (!open_) return;
  // Cleared before the slide ends, so onPointer ignores swipes and a second close does nothing
  // while the panel leaves.
  open_ = false;
  sliding_popup::SlideOut(*_rect, *_blurBG, kClosedY, [this] { CloseScreen(); });
}

void RoundHistory::CloseScreen() {
  scrollView->setActive(false);
  _blurBG->setActive(false);
  setActive(false);
}

// Clicks, arrow keys and the back action all arrive here by name. At the first or last page the
// index stays put and the scroll simply runs to the current page.
void RoundHistory::OnBtnClick(const std::string& str) {
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (str == "pre") {
    if (page > 0) page -= 1;
    animateTo(positionOf(page));
  } else if (str == "next") {
    if (page < noOfPage) page += 1;
    animateTo(positionOf(page));
  } else if (str == "back") {
    onCloseScreen();
  }
}

// Starts from the bar's present value, so a second press in mid-scroll carries on from there. The
// old tween is cancelled first because two of them would write the bar in turn.
void RoundHistory::animateTo(float target) {
  cancel("pageScroll");
  const float from = sb->value();
  auto spec = platform::valueTween<float>(from, target, [this](float v) { moveRuleScreen(v); }, 0.2);
  spec.name = "pageScroll";
  tween(std::move(spec));
}

void RoundHistory::moveRuleScreen(float newVal) {
  // The number follows page, not the scroll position, so it shows the destination from the first
  // step of the animation.
  SetRound();
  sb->setValue(newVal);
  applyScroll(sb->value());
}

// Pages count from 0 and rounds from 1, so page 0 reads "1".
void RoundHistory::SetRound() { roundText->setText(std::to_string(static_cast<int>(page) + 1)); }

void RoundHistory::onPointer(const platform::PointerEvent& event) {
  if (!open_) return;
  using Phase = platform::PointerEvent::Phase;
  if (event.phase == Phase::Down) {
    firstPos = event.position;
    lastPage = page;
    // Remembers where the current page rests, as the place to return to if the release turns no
    // page.
    value = positionOf(page);
  } else if (event.phase == Phase::Up) {
    secondPos = event.position;
    resultPos = secondPos - firstPos;
    // A drag to the left has a negative x and leads to the next page. The move must exceed the
    // threshold, and the bounds on page stop it at either end.
    if (resultPos.x < -kSwipeThreshold && page < noOfPage) page += 1;
    if (resultPos.x > kSwipeThreshold && page > 0) page -= 1;
    // The scroll runs even when the page is unchanged, which brings a bar left between two pages
    // back to rest.
    animateTo(page != lastPage ? positionOf(page) : value);
  }
}
