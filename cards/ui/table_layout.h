// Where everything sits on the match table, in design units (the 1280 x 720
// canvas, (0, 0) at its centre, y up). Seat 0 is the human player at the
// bottom left beside the hand; the robots sit round the felt in turn order
// (clockwise seen from the player: left, across, right), so a trick travels
// round the table the way the eye expects.
//
// Thrown cards rest in per-seat slots round the trick centre, each with its
// angle. A robot's card starts its flight turned by RobotStartAngle and turns
// to its slot's angle on the way. The round history's pages draw the same
// slots at kHistoryPageScale.
#pragma once

#include <cstdint>
#include <span>

#include "platform/math.h"

namespace match_layout {

using platform::Vec2;

struct Slot {
  Vec2 position;
  float angle = 0;  // degrees about z
};

inline constexpr Vec2 kHandCardSize{100, 128};
inline constexpr Vec2 kTableCardSize{60, 80};
inline constexpr float kRaiseHeight = 20;
// The hand's spacing table is in the units of a narrower layer; our cards are
// drawn larger, so every spacing is stretched by this much.
inline constexpr float kHandSpacingScale = 1.2f;
// How far the hand may spread either side of its anchor: clear of the human's
// seat on the left and the history buttons on the right. Up to 22 cards the
// spacing table fits; a hand grown larger by pick-ups closes up to stay inside.
inline constexpr float kHandHalfWidth = 508;

inline constexpr Vec2 kTrickCentre{0, -22};
inline constexpr Vec2 kHandAnchor{36, -268};
inline constexpr Vec2 kDeckPile{0, -22};
inline constexpr Vec2 kDiscardPile{310, -22};
inline constexpr Vec2 kPot{-310, -10};
// The start-of-match banner (460 x 84): clear below the top seats' name plates
// and between the pot and the discard pile at every table size.
inline constexpr Vec2 kBanner{0, 40};
// The Thola badge grows at the thrower's seat and settles here, above the trick
// (relative to the trick centre).
inline constexpr Vec2 kTholaBadgeRest{0, 37};
// The Thola card's enlarged copy breaks beside the settled badge, so the word
// stays readable (relative to the trick centre).
inline constexpr Vec2 kTholaBreakRest{165, 37};

inline constexpr float kHeaderY = 316;
inline constexpr float kHeaderButtonSize = 62;

// Seat display centres for a table of `seats` (3..6), index = seat.
std::span<const Vec2> SeatPositions(int32_t seats);
// The slot of each seat's thrown card, index = seat.
std::span<const Slot> ThrowSlots(int32_t seats);
// The angle a robot's thrown card starts its flight with (seats 1..n-1).
float RobotStartAngle(int32_t seats, int32_t seat);

inline constexpr float kHistoryPageScale = 0.78f;

}  // namespace match_layout
