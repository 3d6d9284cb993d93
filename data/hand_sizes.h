// How many cards each seat is dealt, by mode and seat count, in seat order
// (seat 0 is the human player):
//
//   Classic      18 17 17 | 13 13 13 13 | 10 10 10 13 13 | 8 8 9 9 9 9
//   Challenging  20 16 16 | 16 12 12 12 | 12 10 10 10 10 | 12 8 8 8 8 8
//   Pro          22 15 15 | 19 11 11 11 | 14 10 10  9  9 | 15 7 7 7 8 8
//
// Rows are indexed by the table mode's value (Classic 0, Challenging 1, Pro 2).
// Classic rows are shuffled among the seats before use (DesideCardCounts, in
// the deal); the other modes use the row as written, so the human always gets
// the largest hand. Every row adds up to 52 except Classic with 5 seats (56):
// the deal fills seats in order, so the seat filled last gets only what is left.
#pragma once

#include <cstdint>
#include <span>

namespace rules {

inline constexpr int32_t kMinSeats = 3;
inline constexpr int32_t kMaxSeats = 6;
inline constexpr int32_t kHandSizeModes = 3;

constexpr bool IsValidSeatCount(int32_t seats) { return seats >= kMinSeats && seats <= kMaxSeats; }

// The table row as written for the mode's value; `seats` must be 3..6.
std::span<const int32_t> HandSizeRow(int32_t mode, int32_t seats);

}  // namespace rules
