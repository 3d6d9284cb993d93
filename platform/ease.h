// Ease curves for tweens. Every curve maps 0 to 0 and 1 to 1; input outside
// [0, 1] is clamped. Back and spring overshoot (values above 1 on the way);
// the others stay inside [0, 1].
#pragma once

#include <vector>

namespace platform {

enum class Ease { OutExpo, InExpo, OutBack, InBack, OutBounce, Linear, Spring };

float evaluate(Ease ease, float t);

// A curve drawn by keyframes with tangents (cubic Hermite between neighbours),
// evaluated on [0, 1]. Before the first key and after the last the curve holds
// the end value. An empty curve is 0 everywhere.
class AnimationCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
  };

  AnimationCurve() = default;
  // Keys may come in any order; they are sorted by time.
  explicit AnimationCurve(std::vector<Key> keys);

  // Straight line from (0, from) to (1, to).
  static AnimationCurve linear(float from = 0, float to = 1);
  // Flat tangents at both ends: slow in, slow out.
  static AnimationCurve easeInOut(float from = 0, float to = 1);

  float evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace platform
