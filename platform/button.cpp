/*
 * Pointer events and setters change a few flags, and updateLook() turns them into one scale and
 * one tint. The focus ring stands apart: draw() paints it from its own flag. Taps and click() both
 * end in onTap(), which runs whichever of the two handlers is set.
 */
#include "platform/button.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/scheduler.h"

namespace platform {

Button::Button(Scene& scene, std::string name) : Element(scene, std::move(name)) {
  setAcceptsPointer(true);
}

void Button::setInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  updateLook();
}

void Button::setGreyWhenDisabled(bool on) {
  greyWhenDisabled_ = on;
  updateLook();
}

void Button::setFocusRing(bool on) {
  if (on == focusRing_) return;
  focusRing_ = on;
  markDirty();
}

void Button::updateLook() {
  // Held beats hovered: a pressed button under the mouse is drawn at 0.95, not 1.04. Both flags
  // outlive a spell of being disabled, so setInteractable(true) brings back the look they call
  // for.
  const bool live = interactable_ && pressedLook_;
  setVisualScale(live && held_ ? kPressedScale : live && hovered_ ? kHoverScale : 1);
  if (greyWhenDisabled_ && !interactable_) {
    setGroupTint(kDisabledTint);
  } else {
    setGroupTint(live && held_ ? kPressedTint : Color{});
  }
}

void Button::onPointerDown(const PointerEvent&) {
  held_ = true;
  updateLook();
}

void Button::onPointerUp(const PointerEvent&) {
  held_ = false;
  updateLook();
}

void Button::onHoverChanged(bool over) {
  hovered_ = over;
  updateLook();
}

void Button::draw(DrawContext& ctx) const {
  if (!focusRing_) return;
  // Under the button's own picture: it shows round its edge (and through its
  // rounded corners) as a rim.
  const Vec2 s = size();
  const float w = kFocusRingWidth;
  const Rect ring{-s.x / 2 - w, -s.y / 2 - w, s.x + 2 * w, s.y + 2 * w};
  // A 200 x 80 button gets a 210 x 90 ring of radius 45, half its height, so its ends are
  // semicircles.
  ctx.renderer.fillRoundRect(ctx.toPixels, ring, std::min(s.x, s.y) / 2 + w, ctx.apply(kFocusRing));
}

void Button::onTap(const PointerEvent& event) {
  if (!interactable_) return;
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
  ev.position = ev.pressPosition = worldPosition();
  ev.time = scheduler().realTime();
  onTap(ev);
}

}  // namespace platform
