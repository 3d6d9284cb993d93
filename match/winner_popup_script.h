// The winner popup and the settlement of a match.
//
// Rows: 0 the first to finish, 1 the second (or the seat closest to
// finishing), 2 the loser. Payouts come from the rules (rules::Payout): with
// three seats the first gets two boots and the second nothing; with more, the
// two shares add up to the pot. Row 2 shows "-" and the boot.
// When the human player is in row 0 or 1: chips += payout; 100 level chips;
// the won-game and won-chips quests advance (kept under Classic); and with a
// payout of at least 1, games won, highest chips and highest hand improve.
// The game is saved right after, so a crash later cannot lose the payout.
//
// While the popup opens the game runs five times faster for one second of
// real time (0.5 s of real time after it appears), so the last card flights
// finish quickly. Leaving during that second still puts the time scale back.
// Keys: Enter or Space plays again once the popup has opened (a key pressed
// before that does nothing); Escape returns to the lobby. "review" opens the
// match review over the popup; Escape closes it first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cards/match_review.h"
#include "platform/button.h"
#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/text.h"

class MatchArt;

class WinnerPopupScript : public platform::Element {
 public:
  static WinnerPopupScript* Inst;
  static constexpr float kFastTimeScale = 5;
  static constexpr double kFastAfterRealSeconds = 0.5;
  static constexpr double kFastForRealSeconds = 1.0;

  WinnerPopupScript(platform::Scene& scene, MatchArt& art);
  ~WinnerPopupScript() override;

  void SetWinner(bool isDisplay);
  void SelectGameOption(int32_t value);
  void LoadPlay();
  void LoadDashboard();
  void ChangeAlpha(float alpha);
  // "review": the player's throws the Expert would have made otherwise, worst first
  // ("No mistakes" when none); "closeReview" and the back key close it.
  void ShowReview(bool show);
  bool reviewShown() const { return reviewPanel_ && reviewPanel_->active(); }
  static std::string ReviewLine(const rules::ReviewEntry& entry);

  // Rows shown (0..3) and their texts, for tests and the script's state.
  int32_t rowsShown() const { return rowsShown_; }
  std::string rowName(int32_t row) const { return player_name[static_cast<size_t>(row)]->text(); }
  std::string rowChips(int32_t row) const { return chips_text[static_cast<size_t>(row)]->text(); }
  // The human player's payout of this match (0 when not paid).
  int64_t humanPayout() const { return humanPayout_; }

  platform::Element* _popUp = nullptr;
  std::array<platform::Image*, 3> player_profile{};
  std::array<platform::Text*, 3> player_name{};
  std::array<platform::Text*, 3> chips_text{};
  platform::Element* box = nullptr;

 private:
  void settleHuman(int64_t payout);
  void buildReview(MatchArt& art);
  platform::Element* reviewPanel_ = nullptr;
  std::array<platform::Text*, 7> reviewLines_{};
  void speedUp();

  std::array<platform::Element*, 3> rows_{};
  int32_t rowsShown_ = 0;
  int64_t humanPayout_ = 0;
  bool fast_ = false;
  bool leaving_ = false;
  bool keysOpen_ = false;  // the popup has finished opening: Enter and Space act
};
