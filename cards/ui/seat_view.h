// What the card views need of a seat on the table: its place (cards fly to
// and from it), its turn glow and its card-count badge. The match screen's
// seat displays provide it, so the card views need nothing else of the screen.
#pragma once

#include <cstdint>

#include "platform/element.h"

class SeatView : public platform::Element {
 public:
  using platform::Element::Element;

  // Shows `count` on the seat's badge and makes the badge visible.
  virtual void UpdateCardCount(int32_t count) = 0;
  virtual void DisplayCountText(bool value) = 0;
  virtual void setTurn(bool value) = 0;
  virtual bool countShown() const = 0;
  virtual const std::string& countText() const = 0;
};
