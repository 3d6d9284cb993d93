// One row of the level table, also kept (unchanged, all defaults) inside the
// stored statistics record. A new row is level 0 with no bonus, no target and
// no bets; the live level is GS.currentLevel, never this record.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/json.h"

struct LevelData {
  int32_t Level = 0;
  int64_t BonusChips = 0;
  int64_t TargetBet = 0;
  std::vector<int64_t> Bets;

  bool operator==(const LevelData&) const = default;
};

void to_json(platform::Json& json, const LevelData& level);
// Never throws: missing or mistyped fields keep their defaults.
void from_json(const platform::Json& json, LevelData& level);
