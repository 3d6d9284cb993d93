// One card on the match screen: a face (or the back) drawn as an image, the
// CARD it shows, and the human player's gestures on it.
//
// Input gate: a tap or the end of a swipe counts only while the card is
// enabled (the follow rule), it is the player's turn (the screen's isMyTurn)
// and the card belongs to the player's hand (_deckindex 0).
//   - A tap less than 0.4 s after the card's last accepted tap throws it;
//     otherwise it selects it: the card rises 20 units in 0.15 s, tinted
//     Selected, and any other raised card goes down.
//   - The end of a swipe that started on the card throws it.
// A thrown card no longer rises or lowers, even back in the hand after a
// pick-up, but it can be thrown again.
#pragma once

#include <cstdint>
#include <memory>

#include "cards/card.h"
#include "platform/image_element.h"

class CardDistribution;
struct CardMoveEvent;

class CardCell : public platform::Image {
 public:
  static constexpr double kDoubleTapSeconds = 0.4;
  static constexpr double kRaiseSeconds = 0.15;

  // Shows the card back and holds a fresh CARD of its own until pointed at a real one.
  CardCell(platform::Scene& scene, CardDistribution& engine, std::string name = "card");
  ~CardCell() override;

  // The card shown; the view shows its face.
  void setCard(CARD& card);
  CARD& card() const { return *_card; }
  void showBack();

  // card_btn's interactable flag: the follow rule's verdict.
  bool interactable() const override { return card_btn_; }
  void setInteractable(bool on) { card_btn_ = on; }

  // Gestures (time: the platform's real time of the tap).
  void OnPointerClick(double time);
  void OnEndDrag();
  void ThrowCard();
  // Whether a gesture would be accepted now.
  bool acceptsInput() const;

  // Reaction to the engine's OnCardMove event.
  void CardMove(const CARD& moved);
  void OnCardUp();
  void OnCardDown();

  bool isUp = false;
  bool isCardThrown = false;
  double lastTimeClick = -1000;

  void onTap(const platform::PointerEvent& event) override;
  void onDragEnd(const platform::PointerEvent& event) override;
  bool handlesDrag() const override { return true; }

 private:
  void updateCardPosition(float value);
  void onCompleteCardAnim();
  void animateHeight(float to);
  void showHint();

  CardDistribution& engine_;
  std::shared_ptr<CardMoveEvent> onCardMove_;
  CARD ownCard_;
  CARD* _card = &ownCard_;
  bool card_btn_ = true;
  platform::TweenId heightTween_;
};
