// A horizontal slider: a track, its filled part and a knob, drawn by itself.
// The knob is as tall as the slider and its centre runs along the track, which
// is inset by half a knob at each end, so the knob stays inside the slider's
// rect at either end and every part of it takes a press. A press on the knob
// grabs it where it was pressed; a press on the track jumps the value there;
// dragging moves it. With whole numbers the value snaps to integers. onValueChanged runs on every change
// made by the player or by setValue (not when the value stays the same).
#pragma once

#include <functional>

#include "platform/element.h"

namespace platform {

class Slider : public Element {
 public:
  explicit Slider(Scene& scene, std::string name = {}, float min = 0, float max = 1, float value = 0);

  float min() const { return min_; }
  float max() const { return max_; }
  float value() const { return value_; }
  void setRange(float min, float max);
  void setValue(float value);
  void setWholeNumbers(bool whole);
  void setOnValueChanged(std::function<void(float)> fn) { onValueChanged_ = std::move(fn); }
  bool interactable() const override { return interactable_; }
  void setInteractable(bool on);
  void setColors(Color track, Color fill, Color knob);
  // 0..1 along the track.
  float normalized() const;

  bool handlesDrag() const override { return true; }
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void draw(DrawContext& ctx) const override;

 private:
  // The knob's side and the length its centre travels.
  float knobSide() const { return size().y; }
  float travel() const;
  float knobX() const;  // the knob centre's local x
  void setFromWorld(Vec2 world);
  float clampValue(float v) const;

  float min_, max_, value_;
  bool whole_ = false;
  bool interactable_ = true;
  float grabOffset_ = 0;  // the press's distance from the knob's centre
  Color track_{0.25f, 0.25f, 0.3f, 1};
  Color fill_{0.95f, 0.75f, 0.2f, 1};
  Color knob_{1, 1, 1, 1};
  std::function<void(float)> onValueChanged_;
};

}  // namespace platform
