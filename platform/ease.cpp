/*
 * Maps progress to eased values in two ways: fixed formulas chosen by an enum, and curves
 * interpolated between sorted keys. The formulas rely on evaluate() clamping their input first.
 * Curves hold their end values outside the key range and use cubic Hermite pieces inside it.
 */
#include "platform/ease.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// With this value the back curves pass their range by about a tenth: OutBack peaks near 1.1 at t =
// 0.58.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas joined at height 1. As n equals d squared, the first reaches 1 exactly at t =
// 1/d; the later ones dip to 0.75, 0.9375 and 0.984375 before returning to 1.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Swings past the end a few times with shrinking amplitude and settles at 1.
float spring(float t) {
  const float pi = std::numbers::pi_v<float>;
  // At t = 1 the power term removes the sine and the last factor is 1, so the result is exactly 1.
  // A t above 1 would give pow a negative base and NaN.
  return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
         (1 + 1.2f * (1 - t));
}

}  // namespace

float evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::OutExpo:
      // The formula alone ends at 1 - 1/1024, so the end point is returned outright; InExpo does
      // the same at 0.
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InExpo:
      return t <= 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InBack:
      return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::Linear:
      return t;
    case Ease::Spring:
      return spring(t);
  }
  assert(!"evaluate: unknown Ease value");
  return t;
}

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order. Between other keys, such a pair makes a
  // step: the curve runs up to the first and goes on from the last.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float from, float to) {
  // Tangents equal to the slope between the keys make the Hermite piece a straight line.
  const float slope = to - from;
  return AnimationCurve({{0, from, slope, slope}, {1, to, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float from, float to) {
  return AnimationCurve({{0, from, 0, 0}, {1, to, 0, 0}});
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // t lies strictly between the end times here, so next is neither the first key nor end().
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const Key& k) { return x < k.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Cubic Hermite basis; tangents are slopes per unit of time, so scale by the span.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // With flat tangents from 0 to 1, s = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace platform
