// The last trick: a tap on the trick area (the "lastTrick" button) shows the
// last finished trick of this match: each seat's card in throw order with the
// seat's name, the Thola marked when there was one, and who picked the trick
// up or, for a discarded one, who leads next. Any tap closes it; so does the
// back key. Nothing opens during the deal or before the first trick is over.
#pragma once

#include <functional>

#include "platform/element.h"

class CardDistribution;
class MatchArt;

class LastTrickPopup : public platform::Element {
 public:
  // The trick area of the table.
  static constexpr platform::Vec2 kTapArea{440, 240};

  LastTrickPopup(platform::Scene& scene, MatchArt& art, CardDistribution& engine);

  // Shows the last finished trick; false (nothing shown) during the deal or before the first.
  bool open();
  void close();
  bool isOpen() const { return active(); }

 private:
  MatchArt& art_;
  CardDistribution& engine_;
  platform::Element* content_ = nullptr;  // built at each opening
};
