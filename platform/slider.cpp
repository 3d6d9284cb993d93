/*
 * Turns pointer positions into a value between two ends and paints it. A press or drag reaches
 * setFromWorld, which maps the pointer to a value and passes it to setValue; that is where values
 * are limited, stored and announced. Changing the range or the rounding rule sends the stored
 * value through the same path, so those calls can also run the callback.
 */
#include "platform/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/renderer.h"

namespace platform {

Slider::Slider(Scene& scene, std::string name, float min, float max, float value)
    : Element(scene, std::move(name)), min_(min), max_(max), value_(min) {
  setAcceptsPointer(true);
  setSize({300, 32});
  value_ = clampValue(value);
}

float Slider::clampValue(float v) const {
  // The ends may come in either order: min 10 and max 0 give lo 0 and hi 10. std::clamp requires
  // lo <= hi.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Refits the old value: 8 in a new range of 0..5 becomes 5 and is announced. The markDirty below
  // covers a value that stays put while its place on the track moves.
  setValue(value_);
  markDirty();
}

void Slider::setValue(float value) {
  value = clampValue(value);
  if (value == value_) return;
  value_ = value;
  markDirty();
  // Calls a copy, so a handler that replaces onValueChanged_ does not destroy the function it is
  // running in.
  if (auto fn = onValueChanged_) fn(value_);
}

void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  setValue(value_);
}

void Slider::setInteractable(bool on) {
  interactable_ = on;
  setGroupTint(on ? Color{} : Color{0.72f, 0.72f, 0.72f, 1});
}

void Slider::setColors(Color track, Color fill, Color knob) {
  track_ = track;
  fill_ = fill;
  knob_ = knob;
  markDirty();
}

float Slider::normalized() const {
  // Equal ends would divide by zero. Reversed ends still work: 7.5 between 10 and 0 gives -2.5 /
  // -10 = 0.25.
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}

void Slider::setFromWorld(Vec2 world) {
  if (!interactable_ || size().x <= 0) return;
  const Vec2 local = worldToLocal(world);
  // Local x is 0 at the centre, hence the 0.5. With width 300, x = 75 gives t = 0.75, or 7.5 in a
  // range of 0..10, which whole numbers turn into 8.
  const float t = std::clamp(local.x / size().x + 0.5f, 0.0f, 1.0f);
  setValue(min_ + t * (max_ - min_));
}

void Slider::onPointerDown(const PointerEvent& event) { setFromWorld(event.position); }

void Slider::onDrag(const PointerEvent& event) { setFromWorld(event.position); }

void Slider::draw(DrawContext& ctx) const {
  const Vec2 s = size();
  const float trackH = s.y * 0.35f;
  const Rect track{-s.x / 2, -trackH / 2, s.x, trackH};
  ctx.renderer.fillRoundRect(ctx.toPixels, track, trackH / 2, ctx.apply(track_));
  const float t = std::clamp(normalized(), 0.0f, 1.0f);
  if (t > 0) {
    ctx.renderer.fillRoundRect(ctx.toPixels, {track.x, track.y, track.w * t, trackH}, trackH / 2,
                               ctx.apply(fill_));
  }
  const float knob = s.y;
  ctx.renderer.fillRoundRect(ctx.toPixels, {-s.x / 2 + s.x * t - knob / 2, -knob / 2, knob, knob},
                             knob / 2, ctx.apply(knob_));
}

}  // namespace platform
