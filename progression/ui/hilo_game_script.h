// The Hi-Lo screen (popup "HiLo"), opened by the lobby's "hiloGame" button.
//
// Stake entry: the field "stake" takes digits only, at most 12; "start" plays
// (an empty, zero or unreadable stake does nothing; a stake above the chips
// gives the alert "Alert" / "You don't have enough chips" and deducts
// nothing). The stake leaves the chips at once and is saved; a card goes on
// show and the calls "high" / "low" open.
// A call draws the next card (never of the value on show) into the stock slot,
// fades it in over 0.5 s and judges it: "high" is right when the next card is
// lower, "low" when it is higher. Wrong: "Opps You have loss the chips" and
// "reset". Right: the card flips over onto the card on show (1 s); after the
// fifth right call the win, stake x 5, is in the chips (and saved) at the
// moment it is judged, and the alert "Congratulations" / "You won <win> chips
// in Hi-Lo game" follows the flip, with the screen back at stake entry.
// "close" (and the back key) leaves from any state; a running stake is lost.
// Wins and stakes count toward no level and no quest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/card.h"
#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/text.h"
#include "platform/text_input.h"
#include "platform/json.h"
#include "screens/ui_kit.h"

class HiLoCard;

class HiLoGameScript : public ui::PopupScreen {
 public:
  static HiLoGameScript* Inst;
  static constexpr double kFadeSeconds = 0.5;
  static constexpr double kFlipStepSeconds = 0.5;

  // Where the screen stands, for scripts: "bet", "call", "drawing", "lost".
  enum class Stage { Bet, Call, Drawing, Lost };

  explicit HiLoGameScript(platform::Scene& scene);
  ~HiLoGameScript() override;

  void HiLoButtons(const std::string& str);
  void onHigh();
  void onLow();
  void onPlayNow();
  void resetGame();
  void ButtonInteractable(bool on);
  CARD GetRandomizeCard(bool isFirst, const CARD* card);
  void ShowCardOnStockHolder(bool isHigh);
  void onRotateCompletedAnim(HiLoCard& cell);
  void onCompletedAnim(bool isNext);

  Stage stage() const { return stage_; }
  static const char* stageName(Stage stage);
  // {stage, card, remaining, stake} for the script state.
  platform::Json stateJson() const;

  std::array<platform::Button*, 2> btnList{};  // 0 high, 1 low
  platform::TextInput* BetInputText = nullptr;
  platform::Text* winXText = nullptr;
  platform::Text* BetAmountText = nullptr;
  platform::Text* WinAmountText = nullptr;
  platform::Text* AvailableCountText = nullptr;
  platform::Text* lossText = nullptr;
  platform::Element* stockCardRef = nullptr;
  platform::Element* westCardRef = nullptr;
  platform::Element* CardContainer = nullptr;
  platform::Element* BetSelection = nullptr;
  platform::Element* GameInfoObj = nullptr;
  platform::Element* ResetBtn = nullptr;
  int64_t betAmount = 0;
  int32_t cardCount = 0;
  std::optional<CARD> lastCard;
  std::vector<HiLoCard*> CardList;
  HiLoCard* CurrentCardCell = nullptr;
  bool lastCardIsHigh = false;

 private:
  void buildTable(platform::Element& body);
  void buildBetSelection(platform::Element& body);
  void buildGameInfo(platform::Element& body);
  HiLoCard& placeCard(CARD card, platform::Element& where);
  void call(bool isHigh);
  void judge();
  void showCalls(bool on);
  void lightCalls(int32_t right);

  Stage stage_ = Stage::Bet;
  int64_t pendingWin_ = 0;  // paid, alert still to show
  std::vector<platform::Image*> callLights_;
  std::vector<platform::Text*> callCaptions_;
  platform::Text* callHint_ = nullptr;
};

// The script state of the open Hi-Lo screen, or {"stage": "closed"}.
platform::Json HiLoScriptState();
