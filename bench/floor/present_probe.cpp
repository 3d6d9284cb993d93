// Preloaded into a program that draws with SDL2, this tells its parent when
// the first frame reached the window: on the first present it writes the
// monotonic clock (nanoseconds, as text) to the file descriptor named by
// THOLA_PROBE_FD, and with THOLA_PROBE_EXIT=1 ends the process right there,
// so a start-up can be timed to its first picture from outside.
// With THOLA_PROBE_COUNTS naming a file of at least two 64-bit words, it also
// counts there, shared with the parent: the returns from SDL's event waits
// (each one the program's loop woken, by a timer or an event) and the
// presents. Counting costs no system call.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {
struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;
union SDL_Event;
}

namespace {

bool reported = false;

// [0] event waits returned, [1] presents; null without THOLA_PROBE_COUNTS.
std::atomic<uint64_t>* counts() {
  static std::atomic<uint64_t>* shared = [] () -> std::atomic<uint64_t>* {
    const char* path = std::getenv("THOLA_PROBE_COUNTS");
    if (!path || !*path) return nullptr;
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void* p = mmap(nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(p);
  }();
  return shared;
}

void count(int which) {
  if (auto* c = counts()) c[which].fetch_add(1, std::memory_order_relaxed);
}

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
  count(1);
  firstPresent();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto next = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = next(window);
  count(1);
  firstPresent();
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static const auto next = real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = next(window, rects, count);
  ::count(1);
  firstPresent();
  return result;
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static const auto next = real<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
  const int result = next(event, timeout);
  count(0);
  return result;
}

int SDL_WaitEvent(SDL_Event* event) {
  static const auto next = real<int (*)(SDL_Event*)>("SDL_WaitEvent");
  const int result = next(event);
  count(0);
  return result;
}

}  // extern "C"
