// Quest records: one counted goal (QuestVo) and the stored form of both quest
// lists (QuestData, stored under "Quest" as {"DailyQuest":[...],"MilestoneQuest":[...]}).
// Enumerations are written as their integer values; reading never throws and a
// number outside an enumeration keeps the field's default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/varient.h"
#include "platform/json.h"

enum class QuestType : int32_t {
  None = 0,
  PlayGame = 1,
  WonGame = 2,
  WatchVideo = 3,
  PlayGameChips = 4,
  WonGameChips = 5,
};

struct QuestVo {
  int32_t id = 0;                          // identity inside its list, the key for merging
  std::string Name;
  QuestType questType = QuestType::None;
  int64_t Bonus = 0;
  int64_t TargetValue = 0;
  int64_t AchievedValue = 0;
  Varient tableType = Varient::Classic;    // the mode an event must carry to count
  bool isCompleted = false;                // claimed

  bool operator==(const QuestVo&) const = default;
};

struct QuestData {
  std::vector<QuestVo> DailyQuest;
  std::vector<QuestVo> MilestoneQuest;
};

void to_json(platform::Json& json, const QuestVo& quest);
void from_json(const platform::Json& json, QuestVo& quest);
void to_json(platform::Json& json, const QuestData& data);
void from_json(const platform::Json& json, QuestData& data);

std::string questDataToText(const QuestData& data);
// nullopt when the text is not JSON or not a JSON object.
std::optional<QuestData> questDataFromText(std::string_view text);
