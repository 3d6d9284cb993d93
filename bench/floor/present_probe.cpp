// Preloaded into a program that draws with SDL2, this tells its parent when
// the first frame reached the window: on the first present it writes the
// monotonic clock (nanoseconds, as text) to the file descriptor named by
// THOLA_PROBE_FD, and with THOLA_PROBE_EXIT=1 ends the process right there,
// so a start-up can be timed to its first picture from outside.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {
struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;
}

namespace {

bool reported = false;

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void firstPresent() {
  if (reported) return;
  reported = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* fd = std::getenv("THOLA_PROBE_FD")) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (write(std::atoi(fd), line, static_cast<size_t>(n)) < 0) _exit(3);
  }
  const char* quit = std::getenv("THOLA_PROBE_EXIT");
  if (quit && quit[0] == '1') _exit(0);
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto next = real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  next(renderer);
  firstPresent();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto next = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = next(window);
  firstPresent();
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static const auto next = real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = next(window, rects, count);
  firstPresent();
  return result;
}

}  // extern "C"
