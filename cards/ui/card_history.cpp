/*
 * Tracks which ranks of each suit are still listed and shows them as four lines of text. StartGame
 * fills the four label lists and removeCard takes labels out; both finish in rebuild, which writes
 * the lists to the text elements, so lists and lines stay in step. Opening and closing only slide
 * and hide the panel, so the lists keep changing while the popup is hidden.
 */
#include "cards/ui/card_history.h"

#include <algorithm>

#include "cards/ui/sliding_popup.h"
#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;

namespace {

constexpr Vec2 kPanelSize{720, 420};

// With the heading "Club : " and the labels 2 and J this gives "Club : 2-J"; an empty list leaves
// the heading alone.
std::string Join(std::string_view heading, const std::vector<std::string>& labels) {
  std::string line(heading);
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) line += "-";
    line += labels[i];
  }
  return line;
}

// Values run from 2 to 14, so 11 reads index 9, "J", and 14 reads index 12, "A". Anything else
// gives an empty label, which matches no list entry, so removeCard leaves the list as it was.
std::string_view LabelOf(int32_t value) {
  if (value < 2 || value > 14) return {};
  return CardHistory::cards[static_cast<size_t>(value - 2)];
}

}  // namespace

CardHistory* CardHistory::Inst = nullptr;

CardHistory::CardHistory(platform::Scene& scene, MatchArt& art) : platform::Element(scene, "CardHistory") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  _blurBG = &match_ui::AddDimmer(*this, "_blurBG");
  auto& holder = add<platform::Element>("holder");
  // The holder sits kOpenY below the centre, so the open panel lands at -115 + 115 = 0 and the
  // closed one waits at 295.
  holder.setPosition({0, -kOpenY});
  auto& panel = match_ui::AddPanel(holder, art, "popup_frame", 44, kPanelSize, {0, kClosedY}, "_rect");
  _rect = &panel;
  auto& ribbon = match_ui::AddPanel(panel, art, "popup_title", 28, {330, 70}, {0, kPanelSize.y / 2 - 6}, "title");
  match_ui::AddLabel(ribbon, "Cards Left", 30, match_ui::kCream, {300, 50}, {0, match_ui::kRibbonFaceCentre})
      .setCentreOnInk(true);
  match_ui::AddLabel(panel, "Ranks not yet discarded, by suit", 19, match_ui::kCream, {600, 26}, {0, 128}, false,
                     "caption");

  // One row per suit: a dark strip with the line on it.
  const std::array<platform::Text**, 4> texts = {&spadesText, &heartText, &clubText, &diamondText};
  const std::array<const char*, 4> names = {"spadesText", "heartText", "clubText", "diamondText"};
  const std::array<platform::Color, 4> colours = {match_ui::kCream, platform::Color::rgba8(255, 150, 140),
                                                  match_ui::kCream, platform::Color::rgba8(255, 150, 140)};
  for (size_t i = 0; i < texts.size(); ++i) {
    // The rows stand at 70, 8, -54 and -116.
    const float y = 70 - static_cast<float>(i) * 62;
    auto& strip = match_ui::AddPanel(panel, art, "panel", 32, {620, 52}, {0, y}, std::string("row") + names[i]);
    auto& text = match_ui::AddLabel(strip, "", 24, colours[i], {590, 40}, {0, 0}, true, names[i]);
    text.setAlign(platform::TextAlign::Left);
    *texts[i] = &text;
  }
  match_ui::AddIconButton(panel, art, "back", "red", "close", 58, {kPanelSize.x / 2 - 26, kPanelSize.y / 2 - 26},
                          [this](const std::string&) {
                            if (GS::Inst) GS::Inst->PlaySFX(0);
                            onCloseScreen();
                          });
  setOnBack([this] { onCloseScreen(); });
  setOnKey([](platform::Key) { return true; });
  setActive(false);
  // Comes last because rebuild writes through the four text pointers set in the loop above.
  StartGame();
}

CardHistory::~CardHistory() {
  // A newer popup may already have replaced Inst, and its pointer must survive this one's end.
  if (Inst == this) Inst = nullptr;
}

// The fall-through to spades serves K. It would also take N, which is why removeCard skips N
// before asking for a list.
std::vector<std::string>& CardHistory::listFor(CardType suit) {
  switch (suit) {
    case S: return diamond;
    case F: return club;
    case L: return hearts;
    case K:
    case N: break;
  }
  return spades;
}

void CardHistory::StartGame() {
  for (auto* list : {&spades, &hearts, &club, &diamond}) list->assign(cards.begin(), cards.end());
  rebuild();
}

void CardHistory::removeCard(std::span<CARD* const> cardList) {
  for (const CARD* card : cardList) {
    if (card->card_type == N) continue;
    auto& list = listFor(card->card_type);
    const std::string_view label = LabelOf(card->card_value);
    // A label that is already gone is passed over, so removing the same card twice changes
    // nothing.
    if (const auto it = std::find(list.begin(), list.end(), label); it != list.end()) list.erase(it);
  }
  rebuild();
}

void CardHistory::rebuild() {
  spadesText->setText(Join("Spade : ", spades));
  heartText->setText(Join("Heart : ", hearts));
  clubText->setText(Join("Club : ", club));
  diamondText->setText(Join("Diamond : ", diamond));
}

std::array<std::string, 4> CardHistory::lines() const {
  return {spadesText->text(), heartText->text(), clubText->text(), diamondText->text()};
}

void CardHistory::OpenPopup() {
  setActive(true);
  open_ = true;
  bringToFront();
  sliding_popup::SlideIn(*_rect, *_blurBG, kOpenY);
}

void CardHistory::onCloseScreen() {
  // open_ drops as the slide-out begins while the element is still active, so a second close
  // during the slide is ignored and isOpen already reports false.
  if (!open_) return;
  open_ = false;
  sliding_popup::SlideOut(*_rect, *_blurBG, kClosedY, [this] { CloseScreen(); });
}

void CardHistory::CloseScreen() {
  _blurBG->setActive(false);
  setActive(false);
}
