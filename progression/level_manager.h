// The ladder of 110 levels. Every level has a target of level chips; boots
// staked, the 100 chips of a paid finish and 10 % of lobby credits count toward
// it (UpdateLevelChips). Reaching the target (equality counts) moves the player
// one level up with no carry-over, however many chips came in one call, and
// leaves a pending level-up whose screen offers the completed level's bonus
// the next time the lobby starts; a second level-up before that replaces the
// first. The pending level is kept with the level (GS.pendingLevelUp, stored),
// so it outlives a quit; isLevelUp says its screen is still to be shown, and
// the collect that credits the bonus settles it (the wallet's level-up change).
//
// The last level (110) has no row after it. There the player stays: reaching
// its target once raises the level-up for level 110's own bonus, and progress
// stays capped at the target (100 %) from then on, so the bonus is offered
// once, survives a restart as "target reached", and is never paid again.
//
// The live level, progress and pending level-up are GS.currentLevel,
// GS.CurrentLevelChips and GS.pendingLevelUp; the manager is made on
// references to them: LevelManager(gs.currentLevel, gs.CurrentLevelChips, gs.pendingLevelUp).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "state/level_data.h"

class LevelManager {
 public:
  static LevelManager* Inst;
  static constexpr int32_t kLevelCount = 110;

  LevelManager(int32_t& currentLevel, int64_t& currentLevelChips, int32_t& pendingLevelUp);
  // With a pending level-up of its own, not stored.
  LevelManager(int32_t& currentLevel, int64_t& currentLevelChips);
  ~LevelManager();
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;

  // The start-up step, once the stored settings are loaded: clamp the level to
  // 1..110, select its row, take up a stored pending level-up, refresh the lobby.
  void Start() { LevelDetailUpdated(); }
  void LevelDetailUpdated();

  void UpdateLevelChips(int64_t Chips);
  // Progress inside the current level in whole percent, 0..100.
  int64_t GetLevelPer();
  // Asks the lobby (when it has set onLevelChanged) to refresh its level display.
  void UpdateLevel();
  // Shows the pending level-up through showLevelUpScreen and clears it. With no
  // screen layer to show it, the level-up stays pending rather than being lost.
  void displayLevelUpScreen();

  static LevelData getLevel(int32_t Level, int64_t BonusChips, int64_t TargetBet, std::vector<int64_t> Bets);

  std::vector<LevelData> AllLevels;
  const LevelData* CurrentLevelData = nullptr;  // row in AllLevels
  const LevelData* LastLevelUpData = nullptr;   // row in AllLevels
  bool isLevelUp = false;

  // Set by the lobby (Dashboard.UpdateProgress) and the screen layer (the
  // level-up screen under the lobby's or the match screen's root).
  std::function<void()> onLevelChanged;
  std::function<void()> showLevelUpScreen;

 private:
  void SetAllLevelData();
  void selectCurrentRowIfUnset();
  const LevelData& rowOf(int32_t level) const;

  int32_t& currentLevel_;
  int64_t& currentLevelChips_;
  int32_t ownPending_ = 0;
  int32_t& pendingLevelUp_;
};
