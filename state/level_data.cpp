/*
 * Converts one level row to and from a JSON object, matching fields by name. Reading overwrites
 * just the fields that fit, so whatever the row held before survives a missing or mistyped one;
 * inside Bets, unsuitable elements drop out and the rest still load.
 */
#include "state/level_data.h"

#include "state/json_lists.h"

void to_json(platform::Json& json, const LevelData& level) {
  json = platform::Json::object();
  json["Level"] = level.Level;
  json["BonusChips"] = level.BonusChips;
  json["TargetBet"] = level.TargetBet;
  json["Bets"] = level.Bets;
}

void from_json(const platform::Json& json, LevelData& level) {
  if (!json.is_object()) return;
  platform::getField(json, "Level", level.Level);
  platform::getField(json, "BonusChips", level.BonusChips);
  platform::getField(json, "TargetBet", level.TargetBet);
  readIntList(json, "Bets", level.Bets);
}
