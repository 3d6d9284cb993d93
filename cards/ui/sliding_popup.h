// The slide of the match's history popups: the panel fades in while it slides
// to its open height (0.4 s, ease-out back) over a backdrop fading to full
// dimness (0.3 s); closing fades both out while the panel slides to its closed
// height (0.3 s, ease-in back), and then `closed` runs. Each call first stops
// the other's tweens, so opening mid-close (or the reverse) turns round at once.
#pragma once

#include <functional>

#include "platform/element.h"

namespace sliding_popup {

void SlideIn(platform::Element& panel, platform::Element& backdrop, float openY);
void SlideOut(platform::Element& panel, platform::Element& backdrop, float closedY, std::function<void()> closed);

}  // namespace sliding_popup
