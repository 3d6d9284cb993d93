// Which deck the cards show: the classic one, four colours (diamonds blue,
// clubs green, hearts red, spades black) or large indices (the corner value
// and suit at twice the size). Each is a folder of 52 faces in the assets.
#pragma once

#include <cstdint>
#include <string_view>

enum class CardFaces : int32_t { Classic = 0, FourColour = 1, LargeIndex = 2 };

inline constexpr int32_t kCardFacesCount = 3;

// "Classic", "Four colours" or "Large index"; "Classic" outside the enumeration.
constexpr std::string_view CardFacesName(CardFaces faces) {
  switch (faces) {
    case CardFaces::FourColour: return "Four colours";
    case CardFaces::LargeIndex: return "Large index";
    case CardFaces::Classic: break;
  }
  return "Classic";
}

// The assets folder of the faces: "Cards", "Cards4" or "CardsLarge".
constexpr std::string_view CardFacesFolder(CardFaces faces) {
  switch (faces) {
    case CardFaces::FourColour: return "Cards4";
    case CardFaces::LargeIndex: return "CardsLarge";
    case CardFaces::Classic: break;
  }
  return "Cards";
}

// The stored number read back: anything outside 0..2 is Classic.
constexpr CardFaces CardFacesFromStored(int32_t stored) {
  return stored >= 0 && stored < kCardFacesCount ? static_cast<CardFaces>(stored) : CardFaces::Classic;
}
