/*
 * Evaluates a cubic Bezier as a weighted sum of its control points, and samples it by evaluating
 * once per step.
 */
#include "state/bezier.h"

#include <cassert>

platform::Vec3 CalculateBezierPoint(float t, platform::Vec3 p0, platform::Vec3 p1, platform::Vec3 p2,
                                    platform::Vec3 p3) {
  const float u = 1.0f - t;
  const float uu = u * u;
  const float tt = t * t;
  return p0 * (uu * u) + p1 * (3.0f * uu * t) + p2 * (3.0f * u * tt) + p3 * (tt * t);
}

std::vector<platform::Vec3> AddCurve(const std::vector<platform::Vec3>& points, int segmentsCount) {
  std::vector<platform::Vec3> curve;
  if (segmentsCount <= 0) return curve;
  assert(points.size() >= 4 && "AddCurve needs four control points");
  // Where assert is compiled out, too few points give an empty curve instead of a read past the
  // end.
  if (points.size() < 4) return curve;
  curve.reserve(static_cast<size_t>(segmentsCount));
  for (int i = 0; i < segmentsCount; ++i) {
    // Five points get t = 0, 0.25, 0.5, 0.75 and 1. A single point would divide by zero, so it
    // takes t = 0.
    const float t = segmentsCount == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(segmentsCount - 1);
    curve.push_back(CalculateBezierPoint(t, points[0], points[1], points[2], points[3]));
  }
  return curve;
}
