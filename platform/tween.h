// A tween: a task that runs a callback with eased progress for a duration.
//   - After `delay`, onStart runs once (setters capture their "from" value then).
//   - Each frame onStep gets evaluate(ease, elapsed / duration); back and spring
//     may overshoot 1.
//   - At the end onStep(evaluate(ease, 1)) and then onComplete run, exactly once.
//     A zero-duration tween does all of that on its first step.
//   - kill() stops a tween where it is (no completion); complete() jumps to the
//     end and runs onStep(1) and onComplete (and onStart first if it never ran).
// A tween that names no curve is ease-out exponential and lasts 1 s.
// Tweens are made through TaskOwner::tween and belong to that owner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ease.h"
#include "platform/math.h"
#include "platform/task_id.h"

namespace platform {

struct TweenSpec {
  double duration = 1.0;
  double delay = 0.0;
  Ease ease = Ease::OutExpo;
  TimeKind time = TimeKind::Game;
  std::function<void()> onStart;
  std::function<void(float eased)> onStep;
  std::function<void()> onComplete;
  std::string name;
};

namespace tween_detail {
inline float mix(float a, float b, float t) { return lerp(a, b, t); }
inline Vec2 mix(Vec2 a, Vec2 b, float t) { return lerp(a, b, t); }
inline Vec3 mix(Vec3 a, Vec3 b, float t) { return lerp(a, b, t); }
inline Color mix(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
}  // namespace tween_detail

// From a fixed start value to `to`. T is float, Vec2, Vec3 or Color.
template <class T>
TweenSpec valueTween(T from, T to, std::function<void(T)> setter, double duration = 1.0,
                     Ease ease = Ease::OutExpo) {
  TweenSpec spec;
  spec.duration = duration;
  spec.ease = ease;
  spec.onStep = [from, to, setter = std::move(setter)](float eased) {
    setter(tween_detail::mix(from, to, eased));
  };
  return spec;
}

// From whatever `getter` reads when the tween starts (after its delay) to `to`.
template <class T>
TweenSpec valueTweenFromCurrent(std::function<T()> getter, T to, std::function<void(T)> setter,
                                double duration = 1.0, Ease ease = Ease::OutExpo) {
  struct State {
    T from{};
  };
  auto state = std::make_shared<State>();
  TweenSpec spec;
  spec.duration = duration;
  spec.ease = ease;
  spec.onStart = [state, getter = std::move(getter)] { state->from = getter(); };
  spec.onStep = [state, to, setter = std::move(setter)](float eased) {
    setter(tween_detail::mix(state->from, to, eased));
  };
  return spec;
}

}  // namespace platform
