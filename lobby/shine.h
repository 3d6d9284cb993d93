// ShineAnimation: a band of light sweeps across the element it is attached to,
// now and then. The first sweep starts after a random
// 2..5 s (0.3..0.8 s with isSpeed), each later one 3..5 s (0.3..0.8 s) after
// the last ended; stopShine holds it back. It is a child of that element and
// dies with it.
//
// The sweep is a clip of steps: its picture changes only at the lobby's
// decoration steps (kDecorationStep), the band at where the sweep is at that
// moment, so it wakes the machine in the same frames as the bonus rays. The
// sweep's start and end keep their own times; the band starts see-through
// (nothing to wake for) and leaves at the first step after the end.
#pragma once

#include <optional>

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
  // Whether the band shows (it may still be see-through at its ends).
  bool bandShown() const { return band_ && band_->active(); }

  bool stopShine = false;
  bool isSpeed = false;

 private:
  void schedule(double lo, double hi);
  // Shows the sweep starting at game time `start` from the first step after it.
  void playFrom(double start);
  // The first step of a sweep's picture, then one each decoration step.
  void play();
  // The clip's picture at this step: the band where the sweep is, or gone.
  void showStep();

  platform::Random random_;
  platform::Image* band_ = nullptr;
  std::optional<double> playingSince_;  // game time the player was enabled
  int sweeps_ = 0;
};
