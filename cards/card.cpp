/*
 * Turns face names into suit and value by reading their letters and digits, and finds a name's
 * deck position in one fixed table. Parsing tolerates malformed names; the index lookup needs an
 * exact match.
 */
#include "cards/card.h"

#include <charconv>

namespace {

CardType SuitOfName(std::string_view name) {
  // The letters are tested on the whole name, in this order.
  if (name.find('F') != std::string_view::npos) return F;
  if (name.find('K') != std::string_view::npos) return K;
  if (name.find('S') != std::string_view::npos) return S;
  return L;
}

int32_t ValueOfName(std::string_view name) {
  // Also keeps substr(2) from throwing on names shorter than two characters.
  if (name.size() <= 2) return 0;
  const std::string_view digits = name.substr(2);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first non-digit, so without the end test "K-1x" would read as 1.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

// The order must agree with CardIndex: "F-2" sits at 1 * 13 + 2 - 2 = 13.
constexpr std::array<std::string_view, rules::kDeckSize> kNames = {
    "S-2", "S-3", "S-4", "S-5", "S-6", "S-7", "S-8", "S-9", "S-10", "S-11", "S-12", "S-13", "S-14",
    "F-2", "F-3", "F-4", "F-5", "F-6", "F-7", "F-8", "F-9", "F-10", "F-11", "F-12", "F-13", "F-14",
    "L-2", "L-3", "L-4", "L-5", "L-6", "L-7", "L-8", "L-9", "L-10", "L-11", "L-12", "L-13", "L-14",
    "K-2", "K-3", "K-4", "K-5", "K-6", "K-7", "K-8", "K-9", "K-10", "K-11", "K-12", "K-13", "K-14",
};

}  // namespace

void CARD::setCardDetail(std::string_view name) {
  card_name.assign(name);
  card_type = SuitOfName(name);
  card_value = ValueOfName(name);
}

namespace rules {

const std::array<std::string_view, kDeckSize>& CardNames() { return kNames; }

// Compares whole names, so "K-02", which parses to value 2, has no index.
std::optional<int32_t> CardIndexOf(std::string_view name) {
  for (int32_t i = 0; i < kDeckSize; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

}  // namespace rules
