// ShineAnimation: a band of light sweeps across the element it is attached to,
// now and then. The first sweep starts after a random
// 2..5 s (0.3..0.8 s with isSpeed), each later one 3..5 s (0.3..0.8 s) after
// the last ended; stopShine holds it back. It is a child of that element and
// dies with it.
#pragma once

#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/random.h"

class ShineAnimation : public platform::Element {
 public:
  static constexpr double kSweepSeconds = 0.7;

  static ShineAnimation& Attach(platform::Element& target, bool isSpeed = false);

  explicit ShineAnimation(platform::Scene& scene);

  void StartAnim();
  void ShineAnimComplet();
  int sweeps() const { return sweeps_; }

  bool stopShine = false;
  bool isSpeed = false;

 private:
  void schedule(double lo, double hi);

  platform::Random random_;
  platform::Image* band_ = nullptr;
  int sweeps_ = 0;
};
