// The public tables: eight tables with fixed boots (100 .. 500K), each showing
// the seat count it will seat, one-deck and two-deck buttons "deck1"/"deck2"
// and the mode buttons "tableMode0".."tableMode2" (Classic, Challenging, Pro):
// the marked mode is the one a table plays; it opens marking the mode held. Opens with its own animation: backdrop 0 -> 1 after 0.2 s over 0.6 s,
// the close button drops from 40 to -40 after 0.5 s (0.3 s, bounce) and the
// body grows to full height (0.4 s, bounce). "close" and the back key run
// onCloseScreen: the close button rises again (0.2 s), after 0.1 s the body
// folds (0.3 s), then the screen is destroyed.
//
// A table uses the seat count of an earlier choice. Before any seat count was
// ever chosen (numOfPlayer 0) it seats quick play's 4.
#pragma once

#include <array>
#include <cstdint>

#include "platform/image_element.h"
#include "screens/ui_kit.h"

class PlayOnTableScript : public ui::PopupScreen {
 public:
  static PlayOnTableScript* Inst;
  static constexpr std::array<int64_t, 8> bootList = {100, 500, 1000, 5000, 10000, 50000, 100000, 500000};
  static constexpr int32_t kDefaultSeats = 4;
  static constexpr int kModes = 3;

  explicit PlayOnTableScript(platform::Scene& scene);
  ~PlayOnTableScript() override;

  void SelectDeck(int value);
  void SelectMode(int value);
  void SelectTable(int index);
  void onCloseScreen() override;
  void ValueUpdate(float y);
  void ValueUpdateAlpha(float alpha);
  void CloseScreen() override;

  std::array<platform::Image*, 2> deckButtonsLine{};
  std::array<platform::Image*, kModes> modeBUttonsLine{};
  platform::Element* closeBtn = nullptr;

 private:
  void appear();
  void markMode(int value);
  bool closingDown_ = false;
};
