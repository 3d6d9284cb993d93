/*
 * Builds the level table once, then moves a player along it as chips are added. The level, its
 * chips and the pending level-up are references to the caller's variables, so each change here is
 * at once a change there. LevelDetailUpdated should run after those variables are loaded, because
 * it brings them into range and selects the rows. UpdateLevelChips then advances the level and
 * raises isLevelUp, which displayLevelUpScreen consumes. The selected rows are pointers into
 * AllLevels, so that vector must not be resized or rebuilt while they are in use.
 */
#include "progression/level_manager.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>

#include "state/saturating.h"

LevelManager* LevelManager::Inst = nullptr;

namespace {

// Rows sharing a bonus and a bet list; one target per level, in level order.
struct LevelGroup {
  // A group stores no level numbers: the number of targets decides how many levels it covers, so
  // adding or removing one renumbers every later level.
  int64_t bonus;
  std::initializer_list<int64_t> bets;
  std::initializer_list<int64_t> targets;
};

// Copying an initializer_list copies only a view of its array, so this list has to live as long as
// the groups that use it.
const std::initializer_list<int64_t> kBets6 = {1000, 3000, 3500, 4500, 5000, 10000};

const LevelGroup kLevelGroups[] = {
    {1000, {10}, {21000}},                                                    // 1
    {1000, {10, 20}, {24000, 27000}},                                         // 2-3
    {1000, {10, 20, 50}, {30000, 33000, 36000}},                              // 4-6
    {1000, {10, 20, 50, 100}, {40000, 43000, 46000}},                         // 7-9
    {1000, {10, 20, 50, 100, 500}, {49000}},                                  // 10
    {2000, {10, 20, 50, 100, 500}, {52000, 55000}},                           // 11-12
    {2000, {10, 20, 50, 100, 500, 1000}, {58000, 61000, 64000}},              // 13-15
    {2000, {20, 50, 100, 500, 1000}, {67000, 69000, 71000, 73000, 75000}},    // 16-20
    {3000, {20, 50, 100, 500, 1000},                                          // 21-30
     {93000, 96000, 99000, 102000, 105000, 108000, 111000, 114000, 117000, 120000}},
    {4000, {50, 100, 500, 1000, 1500},                                        // 31-40
     {128000, 131000, 134000, 137000, 140000, 143000, 146000, 149000, 152000, 155000}},
    {5000, {50, 100, 500, 1000, 1500},                                        // 41-49
     {163000, 166000, 169000, 172000, 175000, 178000, 181000, 184000, 187000}},
    {5000, {100, 500, 1000, 1500, 3000}, {190000}},                           // 50
    {6000, {100, 500, 1000, 1500, 3000},                                      // 51-60
     {198000, 201000, 204000, 207000, 210000, 213000, 216000, 219000, 222000, 225000}},
    {7000, {100, 500, 1000, 3000, 3500},                                      // 61-70
     {230000, 230000, 230000, 230000, 230000, 230000, 230000, 230000, 230000, 230000}},
    {8000, {500, 1000, 3000, 3500, 4500},                                     // 71-80
     {283000, 286000, 289000, 291000, 294000, 297000, 300000, 303000, 306000, 309000}},
    {8000, {500, 1000, 3000, 3500, 4500, 5000},                               // 81-90
     {333000, 336000, 339000, 341000, 344000, 347000, 350000, 353000, 356000, 359000}},
    {8000, kBets6,                                                            // 91-100
     {383000, 386000, 389000, 391000, 394000, 397000, 400000, 403000, 406000, 409000}},
    {9000, kBets6, {600000, 600000}},                                         // 101-102
    {9100, kBets6, {650000, 650000}},                                         // 103-104
    {9200, kBets6, {700000, 700000}},                                         // 105-106
    {9500, kBets6, {750000, 750000}},                                         // 107-108
    {10000, kBets6, {800000, 800000}},                                        // 109-110
};

}  // namespace

// Only a reference to ownPending_ is bound here; the constructor delegated to then sets it to 0,
// as it is declared before pendingLevelUp_.
LevelManager::LevelManager(int32_t& currentLevel, int64_t& currentLevelChips)
    : LevelManager(currentLevel, currentLevelChips, ownPending_) {}

LevelManager::LevelManager(int32_t& currentLevel, int64_t& currentLevelChips, int32_t& pendingLevelUp)
    : currentLevel_(currentLevel), currentLevelChips_(currentLevelChips), pendingLevelUp_(pendingLevelUp) {
  assert(Inst == nullptr && "there is one LevelManager per run");
  Inst = this;
  // No row is selected yet, so the level given may still be unloaded at this point.
  SetAllLevelData();
}

LevelManager::~LevelManager() {
  // A manager that is not the registered one leaves the pointer alone.
  if (Inst == this) Inst = nullptr;
}

LevelData LevelManager::getLevel(int32_t Level, int64_t BonusChips, int64_t TargetBet,
                                 std::vector<int64_t> Bets) {
  LevelData row;
  row.Level = Level;
  row.BonusChips = BonusChips;
  row.TargetBet = TargetBet;
  row.Bets = std::move(Bets);
  return row;
}

void LevelManager::SetAllLevelData() {
  AllLevels.clear();
  AllLevels.reserve(kLevelCount);
  for (const auto& group : kLevelGroups) {
    for (const int64_t target : group.targets) {
      // The number follows from the rows already added: after the first group's single row, the
      // second group's two targets become levels 2 and 3.
      const auto level = static_cast<int32_t>(AllLevels.size()) + 1;
      AllLevels.push_back(getLevel(level, group.bonus, target, std::vector<int64_t>(group.bets)));
    }
  }
  assert(AllLevels.size() == kLevelCount && "the level table has 110 rows");
}

// Level 0 or below gives the first row and anything above 110 the last. The table must not be
// empty, as the clamp would then have its bounds reversed.
const LevelData& LevelManager::rowOf(int32_t level) const {
  const auto count = static_cast<int32_t>(AllLevels.size());
  return AllLevels[static_cast<size_t>(std::clamp(level, 1, count) - 1)];
}

void LevelManager::LevelDetailUpdated() {
  const auto count = static_cast<int32_t>(AllLevels.size());
  // This writes the clamped level back to the caller's variable, so later code can rely on 1..110.
  currentLevel_ = std::clamp(currentLevel_, 1, count);
  CurrentLevelData = LastLevelUpData = &rowOf(currentLevel_);
  // A stored level-up names a completed level: one below the current, or the last level itself.
  if (pendingLevelUp_ < 0 || pendingLevelUp_ > currentLevel_) pendingLevelUp_ = 0;
  // The flag is derived from the stored number. With current level 8, a pending 7 selects row 7
  // for the screen, while a pending 9 has been reset to 0 above.
  isLevelUp = pendingLevelUp_ > 0;
  if (isLevelUp) LastLevelUpData = &rowOf(pendingLevelUp_);
  UpdateLevel();
}

// Covers calls that come before LevelDetailUpdated. It selects a row but neither corrects the
// stored level nor takes up a stored level-up.
void LevelManager::selectCurrentRowIfUnset() {
  if (CurrentLevelData == nullptr) CurrentLevelData = LastLevelUpData = &rowOf(currentLevel_);
}

void LevelManager::UpdateLevelChips(int64_t Chips) {
  selectCurrentRowIfUnset();
  const int64_t target = CurrentLevelData->TargetBet;
  const bool lastLevel = currentLevel_ >= static_cast<int32_t>(AllLevels.size());
  // Read before the chips are added, since afterwards a target reached just now would look the
  // same as one reached earlier, and the last bonus would not be offered.
  const bool alreadyDone = lastLevel && currentLevelChips_ >= target;
  addSaturating(currentLevelChips_, Chips);
  // On level 1 (target 21000), 20900 chips plus 500 make 21400: the player goes to level 2 with 0
  // chips and the extra 400 are dropped. A single test rather than a loop limits each call to one
  // level.
  if (currentLevelChips_ >= target) {
    if (lastLevel) {
      // No row after the last one: stay, show the bar full, offer the bonus once.
      currentLevelChips_ = target;
      if (!alreadyDone) {
        isLevelUp = true;
        LastLevelUpData = CurrentLevelData;
        pendingLevelUp_ = LastLevelUpData->Level;
      }
    } else {
      isLevelUp = true;
      // The completed row must be noted before CurrentLevelData moves on, or the screen would be
      // given the new level's bonus.
      LastLevelUpData = CurrentLevelData;
      pendingLevelUp_ = LastLevelUpData->Level;
      CurrentLevelData = &rowOf(currentLevel_ + 1);
      currentLevel_ = CurrentLevelData->Level;
      currentLevelChips_ = 0;
    }
  }
  UpdateLevel();
}

int64_t LevelManager::GetLevelPer() {
  selectCurrentRowIfUnset();
  const int64_t target = CurrentLevelData->TargetBet;
  if (currentLevelChips_ <= 0) return 0;
  // Division rounds down, so 10500 of 21000 gives 50 and 20999 gives 99; 100 appears only once the
  // target is reached. Chips are below the target here, which keeps the product small.
  if (currentLevelChips_ < target) return currentLevelChips_ * 100 / target;
  return 100;
}

void LevelManager::UpdateLevel() {
  if (onLevelChanged) onLevelChanged();
}

void LevelManager::displayLevelUpScreen() {
  if (!isLevelUp || !showLevelUpScreen) return;
  showLevelUpScreen();
  // Only the flag is cleared, after the screen has been called. pendingLevelUp_ keeps its value,
  // so LevelDetailUpdated raises the level-up again if it runs before that number is reset.
  isLevelUp = false;
}
