// Rotate: turns the element it is attached to, on each enabled axis, by
// speed x 100 degrees a second (frame time, game time). It is a child of that
// element, so it dies with it; disabled, it schedules nothing at all, so a
// hidden decoration costs no frames. A slow decoration may step less often
// than every frame (`interval` seconds), which costs fewer redraws: at the
// clock's whole multiples of it, so stepped decorations share their frames.
#pragma once

#include "platform/element.h"
#include "platform/math.h"

class Rotate : public platform::Element {
 public:
  // Attaches a Rotate to `target` (z only by default) and starts it.
  static Rotate& Attach(platform::Element& target, float speed = 1, double interval = 0);

  explicit Rotate(platform::Scene& scene);

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  bool isXAxis = false;
  bool isYAxis = false;
  bool isZAxis = true;
  float speed = 1;
  double interval = 0;  // 0: every frame

 private:
  void Update();

  platform::Vec3 angles_;
  double lastTime_ = 0;
  bool enabled_ = false;
};
