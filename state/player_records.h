// The saved player records. Their text form is compact JSON with the fields in
// declaration order; reading matches fields by name, keeps the default of a
// missing or mistyped field and ignores unknown ones, so no stored text can
// throw us out.
//
// A PlayerDetail is shared, never copied: the human player's record and each
// robot of the roster are single objects that the seats of a table point at,
// so chips won through a seat are chips of the saved roster.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "state/level_data.h"

enum class GameSession : int32_t { None = 0, FB = 1, Guest = 2 };

struct PlayerDetail {
  int32_t id = 0;                    // roster number (avatar "U_" + id); 0 for the human player
  std::string username = "Guest";
  int64_t chip = 100000;
  int64_t highChip = 0;
  bool isFBLogin = false;            // kept in the record, always false
  std::string FBUrl;                 // kept in the record, always empty
  std::string profileUrl;            // the human player's picture file; empty for robots
};

using PlayerRef = std::shared_ptr<PlayerDetail>;

struct UserStatistics {
  int32_t totalGamePlay = 0;
  int32_t totalGameWon = 0;
  int64_t highestChipsLevel = 0;
  int64_t highestHandWon = 0;
  LevelData currentLevel;            // made with its defaults and never changed
};

struct ProfileData {
  PlayerRef myInfo = std::make_shared<PlayerDetail>();  // never null
  UserStatistics userStatistic;
  std::vector<PlayerRef> RoboPlayerDetails;             // order matters (seating draw)
};

void to_json(platform::Json& json, const PlayerDetail& player);
void from_json(const platform::Json& json, PlayerDetail& player);
void to_json(platform::Json& json, const UserStatistics& stats);
void from_json(const platform::Json& json, UserStatistics& stats);
void to_json(platform::Json& json, const ProfileData& profile);
void from_json(const platform::Json& json, ProfileData& profile);

// The compact stored text of a profile.
std::string profileToText(const ProfileData& profile);
// nullopt when the text is not JSON, not a JSON object, or does not load
// whole: a known field present with a value that does not fit it (chips as a
// text, a fraction or beyond 64 bits; `myInfo` as a list or null; a robot that
// is not a record) or the player's chips below zero. Then `problem`, when given, names the first such field.
// Missing fields keep their defaults and unknown fields are ignored.
std::optional<ProfileData> profileFromText(std::string_view text, std::string* problem = nullptr);
