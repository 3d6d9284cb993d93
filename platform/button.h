// A button: an element that turns taps into clicks. Its name is the text its
// handler receives ("play", "close", "sound"), and what the script runner taps
// by. Looks come from its children (an Image, a Text); the button itself adds
// the states a desktop player expects: under the mouse it grows a little,
// held it is drawn smaller and darker, with the keyboard's focus (Tab in a
// dialog) a gold ring shows round it; while not interactable its subtree is
// greyed. A tap on a button that is not interactable does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/element.h"

namespace platform {

class Button : public Element {
 public:
  static constexpr float kPressedScale = 0.95f;
  static constexpr float kHoverScale = 1.04f;
  static constexpr Color kDisabledTint{0.72f, 0.72f, 0.72f, 1};
  static constexpr Color kPressedTint{0.8f, 0.8f, 0.8f, 1};
  static constexpr Color kFocusRing = Color::rgba8(255, 214, 90);
  // How far the focus ring stands out of the button's rect, design units.
  static constexpr float kFocusRingWidth = 5;

  explicit Button(Scene& scene, std::string name = {});

  bool interactable() const override { return interactable_; }
  void setInteractable(bool interactable);
  void setOnClick(std::function<void()> fn) { onClick_ = std::move(fn); onNamedClick_ = {}; }
  // The handler gets the button's name.
  void setOnClick(std::function<void(const std::string& name)> fn) {
    onNamedClick_ = std::move(fn);
    onClick_ = {};
  }
  // Off: no hover or pressed look (a big panel that is a button).
  void setPressedLook(bool on) { pressedLook_ = on; }
  // The button Enter presses in its dialog when no other has the focus.
  bool isDefault() const { return default_; }
  void setDefault(bool on) { default_ = on; }
  bool focusRing() const { return focusRing_; }
  void setFocusRing(bool on);
  bool hovered() const { return hovered_; }
  bool held() const { return held_; }
  void setGreyWhenDisabled(bool on);
  // Runs the handler as a tap would (if interactable).
  void click();

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onTap(const PointerEvent& event) override;
  void onHoverChanged(bool over) override;
  void draw(DrawContext& ctx) const override;

 private:
  void updateLook();

  bool interactable_ = true;
  bool pressedLook_ = true;
  bool greyWhenDisabled_ = true;
  bool default_ = false;
  bool focusRing_ = false;
  bool hovered_ = false;
  bool held_ = false;
  std::function<void()> onClick_;
  std::function<void(const std::string&)> onNamedClick_;
};

}  // namespace platform
