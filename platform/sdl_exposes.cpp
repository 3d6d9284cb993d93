/*
 * Collects X11 expose boxes: listen() turns on SDL's window-system events, take() stores boxes for
 * the given window, and drain() hands them over and empties the store.
 */
#include "platform/sdl_exposes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <utility>

namespace platform {

void SdlExposes::listen() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

bool SdlExposes::take(const SDL_Event& event, SDL_Window* window) {
  if (event.type != SDL_SYSWMEVENT) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  const SDL_SysWMmsg* msg = event.syswm.msg;
  // A window-system event counts as taken even when it yields no box.
  if (!msg || msg->subsystem != SDL_SYSWM_X11 || !window) return true;
  const XEvent& x = msg->msg.x11.event;
  if (x.type != Expose) return true;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.window != x.xexpose.window)
    return true;
  // Size becomes far edges: 30x40 at (10, 20) is kept as {10, 20, 40, 60}.
  boxes_.push_back({x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height});
#else
  (void)window;
#endif
  return true;
}

std::vector<PixelBox> SdlExposes::drain() { return std::exchange(boxes_, {}); }

}  // namespace platform
