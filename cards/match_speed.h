// How fast the table plays the cards: Normal is the designed pace; Fast halves
// every card flight and pause; Instant lays each card where it lands at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class MatchSpeed : int32_t { Normal = 0, Fast = 1, Instant = 2 };

inline constexpr int32_t kMatchSpeedCount = 3;

// "Normal", "Fast" or "Instant"; "Normal" for a value outside the enumeration.
constexpr std::string_view MatchSpeedName(MatchSpeed speed) {
  switch (speed) {
    case MatchSpeed::Fast: return "Fast";
    case MatchSpeed::Instant: return "Instant";
    case MatchSpeed::Normal: break;
  }
  return "Normal";
}

// The stored number read back: anything outside 0..2 is Normal.
constexpr MatchSpeed MatchSpeedFromStored(int32_t stored) {
  return stored >= 0 && stored < kMatchSpeedCount ? static_cast<MatchSpeed>(stored) : MatchSpeed::Normal;
}
