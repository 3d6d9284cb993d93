/*
 * Applies a change to the player's chips and level progress in memory, saves the game, and either
 * announces the change or undoes it. The old values are taken before anything is touched, because
 * a failed save must restore all four.
 */
#include "state/wallet.h"

#include <algorithm>

#include "platform/log.h"
#include "state/gs.h"
#include "state/saturating.h"

std::string_view chipReasonName(ChipReason reason) {
  switch (reason) {
    case ChipReason::Spin: return "spin";
    case ChipReason::HiLo: return "hilo";
    case ChipReason::LevelUp: return "level-up";
    case ChipReason::Quest: return "quest";
    case ChipReason::Bonus: return "bonus";
    case ChipReason::MatchBoot: return "boot";
    case ChipReason::MatchWin: return "match";
    case ChipReason::Purchase: return "purchase";
    case ChipReason::Restore: return "restore";
  }
  return "unknown";
}

bool Wallet::change(int64_t amount, ChipReason reason, int64_t levelChips) {
  auto& me = *gs_._profileInfo.myInfo;
  const int64_t before = me.chip;
  const int32_t level = gs_.currentLevel;
  const int64_t progress = gs_.CurrentLevelChips;
  const int32_t pending = gs_.pendingLevelUp;

  // The collect of a level-up's bonus settles it in the same save.
  if (reason == ChipReason::LevelUp) gs_.pendingLevelUp = 0;
  int64_t after = before;
  addSaturating(after, amount);
  // 300 chips less 500 gives 0. A balance already above the cap is not cut down to it, but cannot
  // grow.
  me.chip = std::clamp<int64_t>(after, 0, std::max(before, kChipCap));
  if (levelChips != 0) {
    if (levels_.add) {
      levels_.add(levelChips);
    } else {
      addSaturating(gs_.CurrentLevelChips, levelChips);
    }
  }
  if (gs_.SaveData()) {
    changes_.announce({reason, amount, before, me.chip});
    return true;
  }
  me.chip = before;
  gs_.currentLevel = level;
  gs_.CurrentLevelChips = progress;
  gs_.pendingLevelUp = pending;
  // The store holds the undone values again, so no later save writes the change.
  gs_.stageData();
  // Runs after GS has its old level back, which is what the counter takes up.
  if (levels_.reread) levels_.reread();
  gs_.host().log.error("the " + std::string(chipReasonName(reason)) + " change of " + std::to_string(amount) +
                       " chips could not be saved; it was undone");
  return false;
}
