/*
 * Shows one card and turns the player's gestures on it into calls on the engine. A selecting tap
 * does not move the card itself: it goes to the engine's CardMove, and the cell, listed on the
 * OnCardMove event, rises or lowers in its own CardMove. Throws go straight to the engine.
 */
#include "cards/ui/card_cell.h"

#include "cards/ui/card_distribution.h"
#include "cards/ui/match_art.h"
#include "platform/picture.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "state/gs.h"

CardCell::CardCell(platform::Scene& scene, CardDistribution& engine, std::string name)
    : platform::Image(scene, std::move(name)), engine_(engine) {
  setAcceptsPointer(true);
  showBack();
  // Shared ownership keeps the listener list alive until the destructor has taken this raw pointer
  // off it.
  onCardMove_ = engine_.OnCardMove();
  onCardMove_->listeners.push_back(this);
}

CardCell::~CardCell() { std::erase(onCardMove_->listeners, this); }

void CardCell::setCard(CARD& card) {
  _card = &card;
  setName(card.card_name);
  setPicture(card.card_sprite);
}

void CardCell::showBack() { setPicture(engine_.art().get("card_back")); }

bool CardCell::acceptsInput() const {
  return interactable() && engine_.myTurn() && _card->_deckindex == 0 && !destroyed();
}

void CardCell::onTap(const platform::PointerEvent& event) { OnPointerClick(event.time); }

void CardCell::onDragEnd(const platform::PointerEvent&) { OnEndDrag(); }

void CardCell::OnPointerClick(double time) {
  if (!acceptsInput()) return;
  // Accepted taps at 10.0 and 10.3 s throw the card; a second one at 10.5 s only toggles it.
  if (std::abs(time - lastTimeClick) < kDoubleTapSeconds) {
    ThrowCard();
  } else {
    engine_.CardMove(*_card);
    showHint();
  }
  lastTimeClick = time;
}

void CardCell::showHint() {
  GS* gs = GS::Inst;
  if (!gs) return;
  auto& prefs = gs->host().prefs;
  const int32_t shown = prefs.getInt("showCount", 0);
  const int32_t draw = gs->host().random.intRange(0, 10);
  // showCount is kept in the preferences and stops the toast after five showings, at counts 0 to
  // 4.
  if (draw <= 3 && shown <= 4 && gs->hintsShown() > 3) {
    prefs.setInt("showCount", shown + 1);
    gs->ShowToastMsg("Double tap or Swipe to throw card.", 2);
    prefs.save();
  }
  gs->countHintShown();
}

void CardCell::OnEndDrag() {
  if (!acceptsInput()) return;
  ThrowCard();
}

// Checks nothing itself; both gesture handlers ask acceptsInput first.
void CardCell::ThrowCard() {
  engine_.UserThrowCard(*this, 0);
  isUp = false;
  isCardThrown = true;
}

void CardCell::CardMove(const CARD& moved) {
  if (_card->_deckindex != 0) return;
  if (&moved == _card) {
    if (isUp) {
      OnCardDown();
    } else {
      OnCardUp();
    }
    // Flips even for a thrown card, whose OnCardUp and OnCardDown return without moving it.
    isUp = !isUp;
  } else if (isUp) {
    OnCardDown();
    isUp = false;
  }
}

void CardCell::OnCardUp() {
  if (isCardThrown) return;
  if (GS::Inst) setColor(GS::Inst->cardColors().Selected);
  animateHeight(match_layout::kRaiseHeight);
}

void CardCell::OnCardDown() {
  if (isCardThrown) return;
  animateHeight(0);
}

void CardCell::animateHeight(float to) {
  // From wherever the card is now to the raised or resting height: a quick
  // second tap turns it back in mid-air instead of adding a second 20 on top
  // of a rise still running, which left cards resting above or below the row.
  kill(heightTween_);
  const float from = position().y;
  platform::TweenSpec spec = platform::valueTween<float>(
      from, to, [this](float y) { updateCardPosition(y); }, kRaiseSeconds, platform::Ease::OutExpo);
  spec.onComplete = [this] { onCompleteCardAnim(); };
  heightTween_ = tween(std::move(spec));
}

// Keeps the current x, so the height tween does not undo a sideways move.
void CardCell::updateCardPosition(float value) { setPosition({position().x, value}); }

// The tint goes only once the card is down; after a rise isUp is true and it stays Selected.
void CardCell::onCompleteCardAnim() {
  if (!isUp && GS::Inst) setColor(GS::Inst->cardColors().Normal);
}
