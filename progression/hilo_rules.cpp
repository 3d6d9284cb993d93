/*
 * Checks and cleans typed stake text and supplies the arithmetic and comparisons of a Hi-Lo round,
 * as functions that keep nothing between calls.
 */
#include "progression/hilo_rules.h"

#include <limits>

#include "platform/random.h"

namespace hilo {

std::optional<int64_t> ParseStake(std::string_view text) {
  // The length is checked before the loop so that the sum cannot overflow: twelve digits reach at
  // most 999,999,999,999. Leading zeros count toward the length.
  if (text.empty() || text.size() > static_cast<size_t>(kStakeDigits)) return std::nullopt;
  int64_t stake = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    stake = stake * 10 + (c - '0');
  }
  // Text such as "000" passes the digit test and is turned down here.
  if (stake <= 0) return std::nullopt;
  return stake;
}

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9' && digits.size() < static_cast<size_t>(kStakeDigits)) digits += c;
  }
  return digits;
}

int64_t Payout(int64_t stake, int32_t multiplier) {
  int64_t win = 0;
  if (__builtin_mul_overflow(stake, static_cast<int64_t>(multiplier), &win))
    return stake > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return win;
}

int32_t DrawFaceIndex(platform::Random& random, int32_t faceCount) {
  return random.intRange(0, faceCount - 1);
}

bool CallIsRight(bool callHigh, int32_t shownValue, int32_t nextValue) {
  return callHigh ? nextValue < shownValue : nextValue > shownValue;
}

std::string RemainingText(int32_t multiplier, int32_t calls) { return std::to_string(multiplier - calls) + "X"; }

}  // namespace hilo
