/*
 * Turns taps into handler calls and keeps the button's look in step with its state. Pointer down
 * and up change just the drawn scale; real taps and click() meet in onTap, which drops them while
 * the button is disabled.
 */
#include "platform/button.h"

#include "platform/scene.h"
#include "platform/scheduler.h"

namespace platform {

Button::Button(Scene& scene, std::string name) : Element(scene, std::move(name)) {
  setAcceptsPointer(true);
}

void Button::setInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  // Disabling a held button ends its pressed look now, without waiting for the pointer to lift.
  if (!interactable_) setVisualScale(1);
  updateTint();
}

void Button::setGreyWhenDisabled(bool on) {
  greyWhenDisabled_ = on;
  updateTint();
}

void Button::updateTint() {
  setGroupTint(greyWhenDisabled_ && !interactable_ ? kDisabledTint : Color{});
}

void Button::onPointerDown(const PointerEvent&) {
  if (pressedLook_ && interactable_) setVisualScale(kPressedScale);
}

void Button::onPointerUp(const PointerEvent&) { setVisualScale(1); }

void Button::onTap(const PointerEvent& event) {
  if (!interactable_) return;
  lastClickTime_ = event.time;
  Element::onTap(event);
  // Copies: the handler may replace itself or destroy the button.
  if (onNamedClick_) {
    auto fn = onNamedClick_;
    const std::string name = this->name();
    fn(name);
  } else if (onClick_) {
    auto fn = onClick_;
    fn();
  }
}

void Button::click() {
  PointerEvent ev;
  ev.phase = PointerEvent::Phase::Up;
  // Equal press and release positions make this a tap without movement.
  ev.position = ev.pressPosition = worldPosition();
  ev.time = scheduler().realTime();
  onTap(ev);
}

}  // namespace platform
