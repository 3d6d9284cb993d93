// The match screen ("Playing"): one match at the table seated in the lobby.
//
// Phases, each started by the end of the one before:
//   Starting   banner "Game starting ..", pot = boot; 1 s.
//   Collecting banner "Collect Boot Value"; every seat pays the boot, a coin
//              flies from each seat to the deck (1 s), then one by one to the
//              pot (0.5 s each, 0.1 s apart) and the pot counts up; 1 s later
//              the hand sizes are fixed and the deal starts.
//   Playing    the card engine deals and plays until it calls DisplayWinner.
//   Finished   the finishing order is completed, the human player is paid if
//              among the first two, and the winner popup offers play again or
//              the lobby.
// Leaving through the "Exit Table" alert loads the lobby at once: the boot
// stays paid and nothing is settled.
//
// Saves: besides the pause and quit saves, the game is saved right after each
// settlement, so a crash later in the session cannot lose the chips just won.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/match_state.h"
#include "cards/ui/match_art.h"
#include "platform/button.h"
#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/text.h"

namespace platform {
class ScreenManager;
}

class BackToLobby;
class CardDistribution;
class CardHistory;
class LastTrickPopup;
class PlayerRend;
class RoundHistory;
class WinnerPopupScript;

class PlayingScript : public platform::Element {
 public:
  static PlayingScript* Inst;
  enum class Phase { Starting, Collecting, Playing, Finished };

  static constexpr double kStartSeconds = 1.0;
  static constexpr double kCoinToDeckSeconds = 1.0;
  static constexpr double kCoinToPotSeconds = 0.5;
  static constexpr double kCoinStaggerSeconds = 0.1;
  static constexpr double kAfterCollectSeconds = 1.0;

  // The screen for GS's table choice and seats (GS.numOfPlayer, GS._playersUIInfo).
  explicit PlayingScript(platform::Scene& scene);
  ~PlayingScript() override;

  // Registers "Playing" with the screen manager.
  static void Register(platform::ScreenManager& screens);

  // ---- seats (the engine's link)
  std::vector<TablePlayerInfo>& PlayersData();
  std::vector<PlayerRend*> PlayerRendList;
  bool isMyTurn = false;
  // The hint button (only when the settings' Hints is on).
  platform::Button* hintButton() const { return hintButton_; }
  std::vector<int32_t> cardCounts;
  // Finishing order as seats; GS._playersUIInfo[seat] is the seated player.
  const std::vector<int32_t>& WinnerData() const;

  void LoadPlayingData();
  void InitPlayer();
  void DesidePLayerCardCount();
  void GameStart();
  void DisplayWinner(bool isDisplay);
  // Shows every seat's chips as they stand now (after the boot and the payout).
  void RefreshSeatChips();
  void OnHeaderButtonClick(const std::string& str);
  // The "Exit Table" alert (Yes: the lobby; asked by closing the window, Yes quits).
  void OpenExitAlert(bool quitOnYes = false);
  // Closing the window while the match runs asks first, as leaving does; true: asked.
  bool askBeforeClosing();

  Phase phase() const { return phase_; }
  int64_t boot() const { return boot_; }
  int32_t seats() const { return seats_; }
  const std::string& potText() const { return BootAmountText->text(); }
  const std::string& bannerText() const { return GameTimerText->text(); }
  bool bannerShown() const { return GameTimerLabel->active() && GameTimerLabel->scale().y > 0.01f; }

  CardDistribution& engine() const { return *engine_; }
  RoundHistory& roundHistory() const { return *roundHistory_; }
  CardHistory& cardHistory() const { return *cardHistory_; }
  BackToLobby& sideMenu() const { return *backToLobby_; }
  WinnerPopupScript& winnerPopup() const { return *WinnerPopup; }
  LastTrickPopup& lastTrick() const { return *lastTrick_; }
  MatchArt& art() { return art_; }
  // Where the share button's screenshot goes.
  std::filesystem::path screenshotPath() const;
  // True while a popup of this screen (histories, side menu, winner, an alert) covers the table.
  bool popupOpen() const;

  // Layout pieces.
  platform::Element* PlayingPrefebParent = this;
  platform::Element* GameTimerLabel = nullptr;
  platform::Element* _collectRef = nullptr;
  platform::Text* GameTimerText = nullptr;
  platform::Text* BootAmountText = nullptr;
  WinnerPopupScript* WinnerPopup = nullptr;
  platform::Element* tempSpark = nullptr;
  std::vector<platform::Element*> CoinsList;
  platform::Element* playerRendRef = nullptr;

 private:
  platform::Button* hintButton_ = nullptr;
  void buildTable();
  void buildHeader();
  void collectBoot();
  void coinsReachedDeck();
  void coinReachedPot(size_t k);
  void startDeal();
  void shareScreenshot();
  platform::Sequence shareAfterCapture(std::filesystem::path file);
  void showCelebration();
  // Keeps the finished match as a replay in the data folder (a failed write is logged, never shown).
  void keepReplay(std::optional<int32_t> loser);
  void spawnCardBreak(const CARD& card, platform::Vec2 world);
  platform::Element& makeCoin();

  MatchArt art_;
  int32_t seats_ = 0;
  int64_t boot_ = 0;
  Phase phase_ = Phase::Starting;
  CardDistribution* engine_ = nullptr;
  RoundHistory* roundHistory_ = nullptr;
  CardHistory* cardHistory_ = nullptr;
  BackToLobby* backToLobby_ = nullptr;
  LastTrickPopup* lastTrick_ = nullptr;
  platform::Element* tableLayer_ = nullptr;
  platform::Element* popupLayer_ = nullptr;
};
