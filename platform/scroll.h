// Scrolling. A ScrollBar shows and sets a value 0..1 (handle size a fraction
// of the track). A ScrollView clips its content element to its own rect and
// scrolls it horizontally and/or vertically by dragging, by the mouse wheel
// (a vertical list by its rows, a horizontal one sideways) and by a flick: a
// drag let go while moving glides on and slows to a stop. Its normalised
// position is 0..1 per axis (0 = left / top edge of the content in view);
// lists set it to 0 once laid out, so they open at their top.
#pragma once

#include <functional>

#include "platform/element.h"

namespace platform {

class ScrollBar : public Element {
 public:
  enum class Direction { Horizontal, Vertical };

  explicit ScrollBar(Scene& scene, std::string name = {}, Direction direction = Direction::Horizontal);

  float value() const { return value_; }
  // Clamped to 0..1; runs onValueChanged when it changes.
  void setValue(float value);
  // Without running onValueChanged (mirroring another control).
  void setValueSilently(float value);
  void setHandleSize(float fraction);
  Direction direction() const { return direction_; }
  void setOnValueChanged(std::function<void(float)> fn) { onValueChanged_ = std::move(fn); }
  void setColors(Color track, Color handle);

  bool handlesDrag() const override { return true; }
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void draw(DrawContext& ctx) const override;

 private:
  float valueAt(Vec2 world) const;

  Direction direction_;
  float value_ = 0;
  float handleSize_ = 0.2f;
  float grabOffset_ = 0;
  Color track_{0, 0, 0, 0.35f};
  Color handle_{1, 1, 1, 0.8f};
  std::function<void(float)> onValueChanged_;
};

class ScrollView : public Element {
 public:
  explicit ScrollView(Scene& scene, std::string name = {});

  // Lay the scrolled elements out under this; size it to their extent.
  Element& content() const { return *content_; }
  void setHorizontal(bool on) { horizontal_ = on; }
  void setVertical(bool on) { vertical_ = on; }
  bool horizontal() const { return horizontal_; }
  bool vertical() const { return vertical_; }
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 position);
  // Runs when a drag (not setNormalizedPosition) moves the content.

  // Design units one notch of the wheel moves the content.
  static constexpr float kWheelStep = 90;
  // A flick glides on from this speed (design units a second) and loses
  // speed by this factor a second.
  static constexpr float kFlickMinSpeed = 240;
  static constexpr float kFlickDecay = 4.5f;

  bool clipsChildren() const override { return true; }
  bool handlesDrag() const override { return true; }
  void onDragStart(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onDragEnd(const PointerEvent& event) override;
  bool onWheel(float dy) override;
  bool flicking() const { return isPending("flick"); }

 private:
  Vec2 scrollRange() const;
  Vec2 clampContent(Vec2 position) const;
  // Moves the content (clamped) and reports a change; false when it stayed.
  bool moveContent(Vec2 position);
  void startFlick(Vec2 velocity);

  Element* content_ = nullptr;
  bool horizontal_ = true;
  bool vertical_ = false;
  Vec2 contentAtPress_;
  // The drag's last two samples (local position, real time): the release speed.
  Vec2 lastAt_, prevAt_;
  double lastTime_ = 0, prevTime_ = 0;
};

}  // namespace platform
