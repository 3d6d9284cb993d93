// The bonus wheel's layout data, in one place: the prizes of the daily free
// spin and of a video spin, one per sector in sector order (sector k is
// centred k x 45 degrees round from the pointer), the turning curve and speed.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ease.h"

namespace spinner {

constexpr std::array<int32_t, 8> kDailyPrize = {500, 1000, 2500, 750, 5000, 1500, 10000, 2000};
constexpr std::array<int32_t, 8> kWheelPrize = {250, 500, 1000, 300, 2000, 750, 5000, 400};
// Spin-time units per second: a spin of randomTime x 4 units lasts 4.0 to 4.8 s.
constexpr float kSpeed = 20;

// Fraction of the whole angle turned at each fraction of the spin time: a
// cubic ease-out, 1 - (1 - t)^3, from 0 at 0 to exactly 1 at 1 (so the wheel
// stops on the drawn sector), fast at first and settling gently.
inline platform::AnimationCurve SpinCurve() { return platform::AnimationCurve({{0, 0, 0, 3}, {1, 1, 0, 0}}); }

// The sector under the pointer for a rotor angle z in [0, 360).
int32_t SectorOfAngle(float z);
// Any angle read back into [0, 360).
float NormaliseAngle(float degrees);

}  // namespace spinner
