// The boxes of the window the desktop asks to be shown again (exposes: a
// window dragged across the game, a menu closed over it). SDL tells only
// that the window was exposed; the X server's own expose events carry the
// boxes, so they are read from SDL's window-system events where SDL runs on
// X11. Elsewhere no box is known and the window is drawn again whole.
#pragma once

#include <vector>

#include "platform/renderer.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

class SdlExposes {
 public:
  // Asks SDL for the window-system events (X11 only; a no-op elsewhere).
  static void listen();
  // Keeps the box of an X11 expose of `window`; false for any other event.
  bool take(const SDL_Event& event, SDL_Window* window);
  // The boxes kept since the last call (window pixels).
  std::vector<PixelBox> drain();

 private:
  std::vector<PixelBox> boxes_;
};

}  // namespace platform
