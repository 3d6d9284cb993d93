// One card on the Hi-Lo table: a face picture whose opacity starts at 0 and
// fades in. The element is named after its card ("K-14") once it has one.
#pragma once

#include "cards/card.h"
#include "platform/element.h"
#include "platform/image_element.h"

class HiLoCard : public platform::Element {
 public:
  static HiLoCard* Inst;  // the card made last
  static constexpr platform::Vec2 kSize{132, 180};

  explicit HiLoCard(platform::Scene& scene);
  ~HiLoCard() override;

  // Takes the card and shows its face.
  void setCard(CARD card);

  platform::Image* card_img = nullptr;
  CARD _card;
};
