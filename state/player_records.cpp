/*
 * Converts the player, statistics and profile records to JSON and back, and decides whether a
 * stored profile may be used. The from_json functions are lenient and leave a default where a
 * value does not fit. profileFromText therefore writes the loaded profile out again and lets
 * firstLoss compare it with the stored JSON, which turns a silently dropped value into a refusal.
 * This works only while each to_json and from_json pair covers the same fields under the same
 * names.
 */
#include "state/player_records.h"

#include "state/json_lists.h"

using platform::getField;
using platform::Json;

// A field written here but not read in from_json would come back as its default, and firstLoss
// would then refuse a profile that stores any other value. One read but not written would escape
// that check and vanish at the next save.
void to_json(Json& json, const PlayerDetail& player) {
  json = Json::object();
  json["id"] = player.id;
  json["username"] = player.username;
  json["chip"] = player.chip;
  json["highChip"] = player.highChip;
  json["isFBLogin"] = player.isFBLogin;
  json["FBUrl"] = player.FBUrl;
  json["profileUrl"] = player.profileUrl;
}

void from_json(const Json& json, PlayerDetail& player) {
  if (!json.is_object()) return;
  getField(json, "id", player.id);
  getField(json, "username", player.username);
  getField(json, "chip", player.chip);
  getField(json, "highChip", player.highChip);
  getField(json, "isFBLogin", player.isFBLogin);
  getField(json, "FBUrl", player.FBUrl);
  getField(json, "profileUrl", player.profileUrl);
}

void to_json(Json& json, const UserStatistics& stats) {
  json = Json::object();
  json["totalGamePlay"] = stats.totalGamePlay;
  json["totalGameWon"] = stats.totalGameWon;
  json["highestChipsLevel"] = stats.highestChipsLevel;
  json["highestHandWon"] = stats.highestHandWon;
  json["currentLevel"] = stats.currentLevel;
}

void from_json(const Json& json, UserStatistics& stats) {
  if (!json.is_object()) return;
  getField(json, "totalGamePlay", stats.totalGamePlay);
  getField(json, "totalGameWon", stats.totalGameWon);
  getField(json, "highestChipsLevel", stats.highestChipsLevel);
  getField(json, "highestHandWon", stats.highestHandWon);
  getField(json, "currentLevel", stats.currentLevel);
}

void to_json(Json& json, const ProfileData& profile) {
  json = Json::object();
  // A null player is written as a default record, so the stored profile has a `myInfo` object
  // either way.
  json["myInfo"] = profile.myInfo ? Json(*profile.myInfo) : Json(PlayerDetail{});
  json["userStatistic"] = profile.userStatistic;
  Json robots = Json::array();
  for (const auto& robot : profile.RoboPlayerDetails) {
    // Null robots are left out; the others keep their order.
    if (robot) robots.push_back(*robot);
  }
  json["RoboPlayerDetails"] = std::move(robots);
}

void from_json(const Json& json, ProfileData& profile) {
  if (!json.is_object()) return;
  const auto me = json.find("myInfo");
  // A `myInfo` that is a list or null leaves the default record standing, which firstLoss then
  // reports. A good one goes into a new object, so holders of the previous record see no change.
  if (me != json.end() && me->is_object()) {
    auto player = std::make_shared<PlayerDetail>();
    from_json(*me, *player);
    profile.myInfo = std::move(player);
  }
  getField(json, "userStatistic", profile.userStatistic);
  readRecordList(json, "RoboPlayerDetails", profile.RoboPlayerDetails, [](const Json& element) {
    auto robot = std::make_shared<PlayerDetail>();
    from_json(element, *robot);
    return robot;
  });
}

std::string profileToText(const ProfileData& profile) { return platform::toText(Json(profile)); }

namespace {

// The first known field that reading dropped: every field of `read` (the
// record as loaded, written back) that `stored` has must come back equal.
// Numbers compare by value, so 100000.0 for a default of 100000 is no loss.
std::optional<std::string> firstLoss(const Json& stored, const Json& read, const std::string& where) {
  if (read.is_object()) {
    if (!stored.is_object()) return where + " is " + platform::describeJson(stored);
    // The walk follows the keys of `read`, so unknown stored fields are never visited, and a known
    // field missing from `stored` is skipped because its default is legitimate.
    for (const auto& [key, value] : read.items()) {
      const auto it = stored.find(key);
      if (it == stored.end()) continue;
      if (auto loss = firstLoss(*it, value, where + "." + key)) return loss;
    }
    return std::nullopt;
  }
  if (read.is_array()) {
    // Once reading has dropped an element the positions no longer pair up, so a difference in size
    // is reported for the whole list.
    if (!stored.is_array() || stored.size() != read.size()) return where + " is " + platform::describeJson(stored);
    for (size_t i = 0; i < read.size(); ++i) {
      if (auto loss = firstLoss(stored[i], read[i], where + "[" + std::to_string(i) + "]")) return loss;
    }
    return std::nullopt;
  }
  // With "chip" stored as the text "500", reading keeps 100000; the two differ, and the path given
  // is profile.myInfo.chip.
  if (stored != read) return where + " is " + platform::describeJson(stored);
  return std::nullopt;
}

}  // namespace

std::optional<ProfileData> profileFromText(std::string_view text, std::string* problem) {
  const auto say = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  const auto json = platform::parseJson(text);
  if (!json) return say("not readable JSON (or nested too deep)");
  if (!json->is_object()) return say("the profile is " + platform::describeJson(*json));
  ProfileData profile;
  from_json(*json, profile);
  if (auto loss = firstLoss(*json, Json(profile), "profile")) return say(*loss);
  // Every debit stops at zero: a balance below it was written by no play.
  if (profile.myInfo->chip < 0) return say("profile.myInfo.chip is " + std::to_string(profile.myInfo->chip) + ", below zero");
  return profile;
}
