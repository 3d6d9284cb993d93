// One playing card and the suit codes.
//
// A card is named by its suit letter, a hyphen and its value: "K-14" is the ace
// of spades, the card whose holder opens every match. Suits sort S < F < L < K
// (diamonds, clubs, hearts, spades); values run 2..14 (11 jack .. 14 ace).
// A value of 0 means "no card": a freshly made record, or a strategy result
// that found nothing.
//
// Parsing a name tests the whole name for the letters in the order F, K, S
// (anything else is hearts) and reads the value from the third character on.
// A name whose value part is not a number gets the value 0, so it counts as
// no card instead of stopping the game.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Picture;
}

enum CardType : int32_t { N = -1, S = 0, F = 1, L = 2, K = 3 };

struct CARD {
  std::shared_ptr<const platform::Picture> card_sprite;  // the face; null in the simulator
  std::string card_name;
  int32_t card_value = 0;
  CardType card_type = F;
  bool isHigh = false;
  // Dealt: 0 for the human's cards, -1 for a robot's. On the table: the thrower's seat.
  int32_t _deckindex = -1;

  // Fills name, suit and value from a face name such as "K-14".
  void setCardDetail(std::string_view name);

  // Fills name, suit and value from the face picture's name. A template only so
  // that this header needs no picture header; the caller's file includes it.
  template <class Pic = platform::Picture>
  void setCardDetail() {
    const auto face = std::static_pointer_cast<const Pic>(card_sprite);
    setCardDetail(face ? std::string_view(face->name()) : std::string_view());
  }
};

namespace rules {

inline constexpr int32_t kDeckSize = 52;
inline constexpr int32_t kSuitCount = 4;
inline constexpr int32_t kLowestValue = 2;
inline constexpr int32_t kHighestValue = 14;

// The 52 names in canonical order: S-2..S-14, F-2..F-14, L-2..L-14, K-2..K-14.
const std::array<std::string_view, kDeckSize>& CardNames();

// Canonical index of a card: suit * 13 + value - 2.
constexpr int32_t CardIndex(CardType suit, int32_t value) {
  return static_cast<int32_t>(suit) * 13 + (value - kLowestValue);
}
inline constexpr int32_t kOpeningCardIndex = CardIndex(K, kHighestValue);

// Canonical index of a well-formed face name ("K-14" -> 51); nothing otherwise.
std::optional<int32_t> CardIndexOf(std::string_view name);

}  // namespace rules
