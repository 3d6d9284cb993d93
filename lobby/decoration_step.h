// The step of the lobby's stepped decorations: the bonus rays show their next
// frame and a shine sweep its next picture at the whole multiples of this
// step of game time, all in the same frames, so a resting lobby wakes the
// machine once a step for all of them. One step is one frame of the rays'
// eleven per 22.5 degrees at 30 degrees a second (about 14.7 a second).
#pragma once

inline constexpr double kDecorationStep = 22.5 / 11 / 30;
