// Tweens of an element's own properties. Each captures its start value when
// its delay ends, is owned by the element (it dies with it) and returns the
// TweenId for kill/complete/waitTween. The tween's timing (duration, delay,
// ease, time kind), name and callbacks apply; its onStart/onStep run after the property's.
#pragma once

#include <vector>

#include "platform/element.h"
#include "platform/tween.h"

namespace platform {

TweenId moveTo(Element& element, Vec2 local, TweenSpec spec = {});
TweenId moveWorldTo(Element& element, Vec2 world, TweenSpec spec = {});
// Follows the polyline from the current position through all points, by arc length.
TweenId movePath(Element& element, std::vector<Vec2> points, TweenSpec spec = {});
TweenId rotateTo(Element& element, float zDegrees, TweenSpec spec = {});
TweenId rotate3To(Element& element, Vec3 degrees, TweenSpec spec = {});
TweenId scaleTo(Element& element, Vec2 scale, TweenSpec spec = {});
TweenId fadeTo(Element& element, float opacity, TweenSpec spec = {});
TweenId sizeTo(Element& element, Vec2 size, TweenSpec spec = {});

// A tween's timing with just a duration and an ease, the common case.
inline TweenSpec over(double seconds, Ease ease = Ease::OutExpo) {
  TweenSpec spec;
  spec.duration = seconds;
  spec.ease = ease;
  return spec;
}

}  // namespace platform
