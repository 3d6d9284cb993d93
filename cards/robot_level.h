// How well a robot plays. Classic is the table's original robot (its highest
// card, always); Easy throws a loose card now and then; Expert looks ahead by
// playing the match out over deals of the cards it cannot see.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class RobotLevel : int32_t { Easy = 0, Classic = 1, Expert = 2 };

inline constexpr int32_t kRobotLevelCount = 3;

// "Easy", "Classic" or "Expert"; "Classic" for a value outside the enumeration.
constexpr std::string_view RobotLevelName(RobotLevel level) {
  switch (level) {
    case RobotLevel::Easy: return "Easy";
    case RobotLevel::Expert: return "Expert";
    case RobotLevel::Classic: break;
  }
  return "Classic";
}

// The level named `name`, in any letter case ("expert", "Expert"); nothing otherwise.
constexpr std::optional<RobotLevel> RobotLevelFromName(std::string_view name) {
  for (int32_t i = 0; i < kRobotLevelCount; ++i) {
    const auto level = static_cast<RobotLevel>(i);
    const std::string_view want = RobotLevelName(level);
    if (want.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < want.size() && same; ++c) {
      const char lower = name[c] >= 'A' && name[c] <= 'Z' ? static_cast<char>(name[c] - 'A' + 'a') : name[c];
      const char wantLower = want[c] >= 'A' && want[c] <= 'Z' ? static_cast<char>(want[c] - 'A' + 'a') : want[c];
      same = lower == wantLower;
    }
    if (same) return level;
  }
  return std::nullopt;
}
