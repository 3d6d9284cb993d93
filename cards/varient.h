// The table mode. It decides how many cards each seat is dealt and which
// play-count quest advances. Its name is also the first half of the table's
// analytics event ("Classic_4").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Varient : int32_t { Classic = 0, Challenging = 1, Pro = 2 };

inline constexpr int32_t kVarientCount = 3;

// "Classic", "Challenging" or "Pro"; "Classic" for a value outside the enumeration.
constexpr std::string_view VarientName(Varient mode) {
  switch (mode) {
    case Varient::Challenging: return "Challenging";
    case Varient::Pro: return "Pro";
    case Varient::Classic: break;
  }
  return "Classic";
}

// The mode whose name is exactly `name`; nothing for any other text.
constexpr std::optional<Varient> VarientFromName(std::string_view name) {
  for (int32_t i = 0; i < kVarientCount; ++i) {
    const auto mode = static_cast<Varient>(i);
    if (VarientName(mode) == name) return mode;
  }
  return std::nullopt;
}
