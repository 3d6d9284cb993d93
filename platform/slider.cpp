/*
 * Turns a pointer's x into a value between two ends, and that value back into a knob position for
 * drawing. Presses and drags meet in setFromWorld(), which hands over to setValue(), where the
 * value is clamped, compared, stored and reported. Knob and track geometry is worked out from the
 * current size on each call, so a resize needs no update here.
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
  // The ends may come reversed, as in 10 to 0, but std::clamp needs its low bound first.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = max;
  setValue(value_);
  // The knob moves even when the value stays: 5 sits halfway in 0..10 but a quarter along in
  // 0..20.
  markDirty();
}

void Slider::setValue(float value) {
  value = clampValue(value);
  if (value == value_) return;
  value_ = value;
  markDirty();
  // Runs a copy, so the callback may replace onValueChanged_ while it runs.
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
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}

float Slider::travel() const { return std::max(0.0f, size().x - knobSide()); }

float Slider::knobX() const { return -travel() / 2 + travel() * std::clamp(normalized(), 0.0f, 1.0f); }

void Slider::setFromWorld(Vec2 world) {
  if (!interactable_ || travel() <= 0) return;
  const float x = worldToLocal(world).x - grabOffset_;
  // At 300 by 32 the travel is 268, so x = 67 gives 67 / 268 + 0.5 = 0.75.
  const float t = std::clamp(x / travel() + 0.5f, 0.0f, 1.0f);
  setValue(min_ + t * (max_ - min_));
}

void Slider::onPointerDown(const PointerEvent& event) {
  const float fromKnob = worldToLocal(event.position).x - knobX();
  // Keeping the offset stops a press beside the knob's centre from shifting the value.
  grabOffset_ = std::fabs(fromKnob) <= knobSide() / 2 ? fromKnob : 0;
  setFromWorld(event.position);
}

void Slider::onDrag(const PointerEvent& event) { setFromWorld(event.position); }

void Slider::draw(DrawContext& ctx) const {
  const Vec2 s = size();
  const float knob = knobSide();
  const float trackH = s.y * 0.35f;
  const Rect track{-travel() / 2 - trackH / 2, -trackH / 2, travel() + trackH, trackH};
  ctx.renderer.fillRoundRect(ctx.toPixels, track, trackH / 2, ctx.apply(track_));
  const float x = knobX();
  if (normalized() > 0) {
    ctx.renderer.fillRoundRect(ctx.toPixels, {track.x, track.y, x - track.x, trackH}, trackH / 2,
                               ctx.apply(fill_));
  }
  ctx.renderer.fillRoundRect(ctx.toPixels, {x - knob / 2, -knob / 2, knob, knob}, knob / 2, ctx.apply(knob_));
}

}  // namespace platform
