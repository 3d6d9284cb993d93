// One page of the round history: a small picture of the table with one
// finished trick, each card lying at its thrower's slot. The page is a still
// picture: it copies the faces and keeps no reference to the cards.
#pragma once

#include <span>
#include <vector>

#include "cards/card.h"
#include "platform/element.h"

class MatchArt;

class HistoryRendScript : public platform::Element {
 public:
  static constexpr platform::Vec2 kPageSize{560, 300};

  HistoryRendScript(platform::Scene& scene, MatchArt& art, int32_t seats);

  void SetCards(std::span<CARD* const> cardList);
  // The faces shown, in throw order (for tests and the script's state).
  const std::vector<std::string>& cardNames() const { return names_; }
  const std::vector<int32_t>& throwers() const { return throwers_; }

  std::vector<platform::Element*> threeCardThrowRef, fourCardThrowRef, fiveCardThrowRef, sixCardThrowRef;
  std::vector<platform::Element*> thrownCardRef;
  std::vector<platform::Element*> allMainContianer;
  platform::Element* cardContainer = nullptr;

 private:
  MatchArt& art_;
  std::vector<std::string> names_;
  std::vector<int32_t> throwers_;
};
