/*
 * Looks up fixed coordinates and angles by seat count. Each table has four rows, for 3 to 6 seats,
 * and row() turns the seat count into the row's index. The spans handed out view these constants,
 * so they stay valid for the whole run.
 */
#include "cards/ui/table_layout.h"

#include <array>
#include <cassert>

namespace match_layout {

namespace {

constexpr int32_t kMin = 3;
constexpr int32_t kMax = 6;

constexpr Vec2 kHumanSeat{-548, -262};

constexpr std::array<std::array<Vec2, kMax>, 4> kSeats = {{
    {{kHumanSeat, {-330, 196}, {330, 196}}},
    {{kHumanSeat, {-505, 36}, {0, 196}, {505, 36}}},
    {{kHumanSeat, {-505, 20}, {-250, 196}, {250, 196}, {505, 20}}},
    {{kHumanSeat, {-505, -20}, {-330, 196}, {0, 196}, {330, 196}, {505, -20}}},
}};

// Each slot leans a little toward its thrower, as a card tossed from that seat would.
constexpr Vec2 C(float x, float y) { return {kTrickCentre.x + x, kTrickCentre.y + y}; }
// With 4 seats, seat 1's card rests at (0 - 74, -22 + 2) = (-74, -20), turned by 12 degrees.
constexpr std::array<std::array<Slot, kMax>, 4> kSlots = {{
    {{{C(0, -58), 0}, {C(-50, 26), 14}, {C(50, 26), -14}}},
    {{{C(0, -58), 0}, {C(-74, 2), 12}, {C(0, 56), -4}, {C(74, 2), -12}}},
    {{{C(0, -58), 0}, {C(-84, -10), 14}, {C(-44, 52), 6}, {C(44, 52), -6}, {C(84, -10), -14}}},
    {{{C(0, -58), 0}, {C(-88, -18), 14}, {C(-66, 46), 8}, {C(0, 62), 0}, {C(66, 46), -8}, {C(88, -18), -14}}},
}};

// Starting angles of a robot's card by seat (seat 0 unused).
constexpr std::array<std::array<float, kMax>, 4> kStartAngles = {{
    {{0, -120, -250}},
    {{0, -90, 180, 90}},
    {{0, -120, 240, -240, 120}},
    {{0, -120, 240, 180, -240, 120}},
}};

size_t row(int32_t seats) {
  assert(seats >= kMin && seats <= kMax && "a table has 3 to 6 seats");
  // With asserts compiled out, 7 seats would get the six-seat row and 2 the three-seat row.
  return static_cast<size_t>((seats < kMin ? kMin : seats > kMax ? kMax : seats) - kMin);
}

}  // namespace

std::span<const Vec2> SeatPositions(int32_t seats) {
  const size_t r = row(seats);
  // For 4 seats r is 1 and the length 1 + 3 = 4, which leaves out the two padding entries of the
  // row.
  return {kSeats[r].data(), r + kMin};
}

std::span<const Slot> ThrowSlots(int32_t seats) {
  const size_t r = row(seats);
  return {kSlots[r].data(), r + kMin};
}

float RobotStartAngle(int32_t seats, int32_t seat) {
  const size_t r = row(seats);
  assert(seat > 0 && static_cast<size_t>(seat) < r + kMin && "a robot seat of this table");
  return kStartAngles[r][static_cast<size_t>(seat)];
}

}  // namespace match_layout
