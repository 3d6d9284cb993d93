// The card history popup: for each suit, the ranks not yet discarded, as
// "Spade : 2-3-4-5-6-7-8-9-10-J-Q-K-A". Every deal starts the lines full;
// each trick discarded without a Thola removes its cards; cards picked up
// after a Thola stay listed (they are still in play). Opening slides the panel
// to height 115 in 0.4 s (ease-out back); closing to 410 in 0.3 s (ease-in back).
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "cards/card.h"
#include "platform/element.h"
#include "platform/text.h"

class MatchArt;

class CardHistory : public platform::Element {
 public:
  static CardHistory* Inst;
  static constexpr float kOpenY = 115;
  static constexpr float kClosedY = 410;

  CardHistory(platform::Scene& scene, MatchArt& art);
  ~CardHistory() override;

  void StartGame();
  void removeCard(std::span<CARD* const> cardList);
  void OpenPopup();
  void onCloseScreen();
  void CloseScreen();

  bool isOpen() const { return active() && open_; }
  // The four lines in the order spades, hearts, clubs, diamonds.
  std::array<std::string, 4> lines() const;

  platform::Element* _rect = nullptr;
  platform::Element* _blurBG = nullptr;
  platform::Text* spadesText = nullptr;
  platform::Text* heartText = nullptr;
  platform::Text* clubText = nullptr;
  platform::Text* diamondText = nullptr;
  static constexpr std::array<std::string_view, 13> cards = {"2", "3", "4",  "5", "6", "7", "8",
                                                             "9", "10", "J", "Q", "K", "A"};
  std::vector<std::string> spades, hearts, club, diamond;

 private:
  void rebuild();
  std::vector<std::string>& listFor(CardType suit);

  bool open_ = false;
};
