/*
 * Looks up one row of a constant table, so the returned span stays valid for the whole run and
 * nothing is copied or allocated.
 */
#include "data/hand_sizes.h"

#include <array>
#include <cassert>

namespace {

using Row = std::array<int32_t, rules::kMaxSeats>;

// [mode][seats - 3]; unused tail entries are 0.
constexpr std::array<std::array<Row, 4>, rules::kHandSizeModes> kHandSizes = {{
    {{{18, 17, 17}, {13, 13, 13, 13}, {10, 10, 10, 13, 13}, {8, 8, 9, 9, 9, 9}}},
    {{{20, 16, 16}, {16, 12, 12, 12}, {12, 10, 10, 10, 10}, {12, 8, 8, 8, 8, 8}}},
    {{{22, 15, 15}, {19, 11, 11, 11}, {14, 10, 10, 9, 9}, {15, 7, 7, 7, 8, 8}}},
}};

}  // namespace

namespace rules {

std::span<const int32_t> HandSizeRow(int32_t modeIndex, int32_t seats) {
  assert(IsValidSeatCount(seats) && "hand sizes exist for 3 to 6 seats only");
  assert(modeIndex >= 0 && modeIndex < kHandSizeModes && "unknown table mode");
  // Pro with 4 seats reads [2][1], stored as 19 11 11 11 0 0; the span below covers only the first
  // four.
  const Row& row = kHandSizes[static_cast<size_t>(modeIndex)][static_cast<size_t>(seats - kMinSeats)];
  return std::span<const int32_t>(row.data(), static_cast<size_t>(seats));
}

}  // namespace rules
