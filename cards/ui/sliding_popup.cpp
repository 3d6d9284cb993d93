/*
 * Runs both slides as tweens on the two elements themselves, which is why cancelAll on each is
 * enough to stop the opposite slide.
 */
#include "cards/ui/sliding_popup.h"

#include "platform/element_tweens.h"

namespace sliding_popup {

void SlideIn(platform::Element& panel, platform::Element& backdrop, float openY) {
  backdrop.setActive(true);
  panel.cancelAll();
  backdrop.cancelAll();
  backdrop.setOpacity(0);
  platform::fadeTo(backdrop, 1, platform::over(0.3));
  panel.setOpacity(0);
  platform::fadeTo(panel, 1, platform::over(0.2));
  // No start height is set, so the panel moves on from where it stands, although both fades
  // restart at 0.
  platform::moveTo(panel, {0, openY}, platform::over(0.4, platform::Ease::OutBack));
}

void SlideOut(platform::Element& panel, platform::Element& backdrop, float closedY, std::function<void()> closed) {
  panel.cancelAll();
  backdrop.cancelAll();
  platform::fadeTo(backdrop, 0, platform::over(0.3));
  platform::fadeTo(panel, 0, platform::over(0.3, platform::Ease::InExpo));
  auto spec = platform::over(0.3, platform::Ease::InBack);
  // The callback hangs on the move alone; the fades take the same 0.3 s.
  spec.onComplete = std::move(closed);
  platform::moveTo(panel, {0, closedY}, spec);
}

}  // namespace sliding_popup
