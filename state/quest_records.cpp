/*
 * Converts quests and the two quest lists to and from JSON text. Each list element is read into a
 * fresh QuestVo, so fields missing from one quest take defaults and nothing carries over from its
 * neighbour. Enumerations pass through getEnumField, which checks the number before casting it.
 */
#include "state/quest_records.h"

#include "state/json_lists.h"

using platform::getField;
using platform::Json;

namespace {

// An enumeration stored as its number; values outside [lo, hi] keep `out`.
template <class E>
void getEnumField(const Json& json, const char* name, E& out, int32_t lo, int32_t hi) {
  // Starts just below the range so that a missing or mistyped field fails the test below. For
  // questType, 0 to 5, it starts at -1 and `out` stays as it was.
  int32_t value = lo - 1;
  getField(json, name, value);
  if (value >= lo && value <= hi) out = static_cast<E>(value);
}

}  // namespace

void to_json(Json& json, const QuestVo& quest) {
  json = Json::object();
  json["id"] = quest.id;
  json["Name"] = quest.Name;
  json["questType"] = static_cast<int32_t>(quest.questType);
  json["Bonus"] = quest.Bonus;
  json["TargetValue"] = quest.TargetValue;
  json["AchievedValue"] = quest.AchievedValue;
  json["tableType"] = static_cast<int32_t>(quest.tableType);
  json["isCompleted"] = quest.isCompleted;
}

void from_json(const Json& json, QuestVo& quest) {
  if (!json.is_object()) return;
  getField(json, "id", quest.id);
  getField(json, "Name", quest.Name);
  // The bounds repeat the first and last values of QuestType. A new type 6 would be written but
  // read back as the default until the upper bound is raised.
  getEnumField(json, "questType", quest.questType, 0, 5);
  getField(json, "Bonus", quest.Bonus);
  getField(json, "TargetValue", quest.TargetValue);
  getField(json, "AchievedValue", quest.AchievedValue);
  getEnumField(json, "tableType", quest.tableType, 0, 2);
  getField(json, "isCompleted", quest.isCompleted);
}

void to_json(Json& json, const QuestData& data) {
  json = Json::object();
  json["DailyQuest"] = data.DailyQuest;
  json["MilestoneQuest"] = data.MilestoneQuest;
}

void from_json(const Json& json, QuestData& data) {
  if (!json.is_object()) return;
  const auto readQuest = [](const Json& element) {
    QuestVo quest;
    from_json(element, quest);
    return quest;
  };
  readRecordList(json, "DailyQuest", data.DailyQuest, readQuest);
  readRecordList(json, "MilestoneQuest", data.MilestoneQuest, readQuest);
}

std::string questDataToText(const QuestData& data) { return platform::toText(Json(data)); }

// Unlike profileFromText, this does not compare the result with the store: a quest field that does
// not fit takes its default, a list element that is not an object is dropped, and the load still
// succeeds.
std::optional<QuestData> questDataFromText(std::string_view text) {
  const auto json = platform::parseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  QuestData data;
  from_json(*json, data);
  return data;
}
