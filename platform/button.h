// A button: an element that turns taps into clicks. Its name is the text its
// handler receives ("play", "close", "sound"), and what the script runner taps
// by. Looks come from its children (an Image, a Text); the button itself adds
// the pressed look (drawn at 0.95 scale while held) and greys its subtree
// while not interactable. A tap on a button that is not interactable does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/element.h"

namespace platform {

class Button : public Element {
 public:
  static constexpr float kPressedScale = 0.95f;
  static constexpr Color kDisabledTint{0.72f, 0.72f, 0.72f, 1};

  explicit Button(Scene& scene, std::string name = {});

  bool interactable() const override { return interactable_; }
  void setInteractable(bool interactable);
  void setOnClick(std::function<void()> fn) { onClick_ = std::move(fn); onNamedClick_ = {}; }
  // The handler gets the button's name.
  void setOnClick(std::function<void(const std::string& name)> fn) {
    onNamedClick_ = std::move(fn);
    onClick_ = {};
  }
  void setPressedLook(bool on) { pressedLook_ = on; }
  void setGreyWhenDisabled(bool on);
  // Runs the handler as a tap would (if interactable).
  void click();
  // Time of the last click (scheduler real time), -1 before any.
  double lastClickTime() const { return lastClickTime_; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onTap(const PointerEvent& event) override;

 private:
  void updateTint();

  bool interactable_ = true;
  bool pressedLook_ = true;
  bool greyWhenDisabled_ = true;
  double lastClickTime_ = -1;
  std::function<void()> onClick_;
  std::function<void(const std::string&)> onNamedClick_;
};

}  // namespace platform
