// The rules of Hi-Lo, the lobby's chip gamble, as plain functions.
//
// The player stakes an amount and calls five times in a row whether the card
// on show is higher or lower than the next card drawn; five right calls pay
// five times the stake (GS.HiLoRewardXChips is both the count and the
// multiplier), one wrong call loses it. "high" is right when the next card is
// lower than the card on show, "low" when it is higher: the call names the card
// on show. The next card never has the value on show, so no call can tie.
//
// Cards are drawn by face index, uniform over all positions of the deck but
// the last (the deal shuffles that deck in place, so the excluded card varies).
//
// The stake is typed: digits only, at most 12 of them, above zero. Twelve
// digits times five stays far inside 64 bits; the payout saturates anyway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Random;
}

namespace hilo {

inline constexpr int32_t kStakeDigits = 12;

// The stake of a typed text: nothing when it is empty, not all digits, longer
// than kStakeDigits, or zero.
std::optional<int64_t> ParseStake(std::string_view text);
// `text` with everything but the digits removed, cut to kStakeDigits.
std::string DigitsOnly(std::string_view text);

// stake * multiplier, saturating at the largest 64-bit amount.
int64_t Payout(int64_t stake, int32_t multiplier);

// A face index in [0, faceCount - 2] (0 for a deck of one card or none).
int32_t DrawFaceIndex(platform::Random& random, int32_t faceCount);

bool CallIsRight(bool callHigh, int32_t shownValue, int32_t nextValue);

// The "calls still needed" text: (multiplier - calls) followed by "X".
std::string RemainingText(int32_t multiplier, int32_t calls);

}  // namespace hilo
