/*
 * Builds a card that starts fully transparent, leaving its owner to place it and fade it in;
 * setCard keeps the card's data beside the picture so that its value can be read later.
 */
#include "progression/ui/hilo_card.h"

#include <utility>

HiLoCard* HiLoCard::Inst = nullptr;

HiLoCard::HiLoCard(platform::Scene& scene) : Element(scene, "HiLoCard") {
  Inst = this;
  setSize(kSize);
  auto& shadow = add<platform::Image>("shadow", nullptr, platform::Color::rgba8(0, 0, 0, 90));
  shadow.setSize(kSize);
  shadow.setCornerRadius(10);
  shadow.setPosition({4, -6});
  card_img = &add<platform::Image>("card_img");
  card_img->setSize(kSize);
  setOpacity(0);
}

HiLoCard::~HiLoCard() {
  if (Inst == this) Inst = nullptr;
}

void HiLoCard::setCard(CARD card) {
  _card = std::move(card);
  card_img->setPicture(_card.card_sprite);
  setName(_card.card_name);
}
