// The card table's timings at each speed, in one table the card views read
// (game time unless said otherwise). Normal holds the designed timings; Fast
// halves every one; Instant has no card flights (a zero-length tween lands on
// its first frame), deals in one frame, lets a robot think 0.15 s and pauses
// 0.5 s after a Thola. The pauses drawn from a range (a robot's thought, a
// trick's stay, the Thola pause) are drawn at every speed, so one seed plays
// one match at any speed. Coin flights and the wheel keep their own timing.
#pragma once

#include "cards/match_speed.h"

struct MatchPace {
  double dealStep = 0.08;       // between two dealt cards (0: the whole deal in one frame)
  double dealFlight = 0.2;      // a dealt card's flight
  double handLaidOut = 0.2;     // the last dealt card to the laid-out hand
  double firstThrow = 0.5;      // the laid-out hand to the first throw
  double throwFlight = 0.5;     // a thrown card's flight to its slot
  double throwTurnDelay = 0.07; // a thrown card starts turning after this
  double handResize = 0.25;     // the player's thrown card shrinking to the table size
  double handSpread = 0.4;      // the hand closing up or opening out
  double flip = 0.2;            // a card turning face up
  double resolveFlight = 0.3;   // the trick to the discard pile or the picker
  double clear = 0.5;           // the resolution's start to the cleared table
  double badgeGrow = 0.5;       // the Thola badge growing at the thrower's seat
  double badgeReal = 2.5;       // the badge showing (real time)
  double drawnScale = 1;        // the drawn pauses are scaled by this...
  double robotThink = 0;        // ...or, when above 0, a robot's thought is this
  double trickStay = 0;         //    and a finished trick stays this
  double tholaPause = 0;        //    and the table pauses this after a Thola

  // A drawn pause at this pace: `fixed` when set, else `drawn` scaled.
  constexpr double pause(double drawn, double fixed) const { return fixed > 0 ? fixed : drawn * drawnScale; }
};

inline constexpr MatchPace kNormalPace{};
inline constexpr MatchPace kFastPace{0.04, 0.1, 0.1, 0.25, 0.25, 0.035, 0.125, 0.2, 0.1, 0.15, 0.25, 0.25, 1.25, 0.5};
inline constexpr MatchPace kInstantPace{0, 0, 0, 0.15, 0, 0, 0, 0, 0, 0, 0.15, 0, 0.5, 1, 0.15, 0.15, 0.5};

constexpr const MatchPace& PaceFor(MatchSpeed speed) {
  switch (speed) {
    case MatchSpeed::Fast: return kFastPace;
    case MatchSpeed::Instant: return kInstantPace;
    case MatchSpeed::Normal: break;
  }
  return kNormalPace;
}
