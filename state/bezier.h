// The curved path of flying coins: a cubic Bezier through four control points,
// sampled at evenly spaced parameter values.
#pragma once

#include <vector>

#include "platform/math.h"

// (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3, per coordinate in floats.
platform::Vec3 CalculateBezierPoint(float t, platform::Vec3 p0, platform::Vec3 p1, platform::Vec3 p2,
                                    platform::Vec3 p3);

// `segmentsCount` points from points[0] (t = 0) to points[3] (t = 1); empty when
// the count is not positive. Only the first four points are used; fewer than
// four is a caller's mistake.
std::vector<platform::Vec3> AddCurve(const std::vector<platform::Vec3>& points, int segmentsCount);
