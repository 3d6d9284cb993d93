#include "platform/sdl_window.h"

#include <SDL.h>

#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

std::vector<WindowBox> usableAreas() {
  std::vector<WindowBox> areas;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  if (areas.empty()) areas.push_back({0, 0, 1280, 720});
  return areas;
}

FrameMargins marginsOf(SDL_Window* window) {
  FrameMargins m;
  if (SDL_GetWindowBordersSize(window, &m.top, &m.left, &m.bottom, &m.right) != 0) return {};
  return m;
}

WindowBox boxOf(SDL_Window* window) {
  WindowBox b;
  SDL_GetWindowPosition(window, &b.x, &b.y);
  SDL_GetWindowSize(window, &b.w, &b.h);
  return b;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, uint32_t flags,
                                           std::filesystem::path stateFile, Log& log) {
  const WindowState loaded = stateFile.empty() ? WindowState{} : loadWindowState(stateFile);
  const auto areas = usableAreas();
  // The frame is not known before the window is: the box is placed without
  // it first and fitted again once the window manager has framed it.
  std::optional<WindowBox> box;
  if (loaded.normal) box = clampedToDisplays(*loaded.normal, areas);
  const bool restored = box.has_value();
  if (!box) box = fittedWindow(areas.front());
  const int x = restored ? box->x - loaded.frameLeft : box->x, y = restored ? box->y - loaded.frameTop : box->y;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, box->w, box->h, flags);
  if (!window) {
    log.error(std::string("window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
  std::unique_ptr<SdlWindow> w(new SdlWindow(window, std::move(stateFile), loaded, log));
  w->placedByUs_ = !restored;
  w->wanted_ = *box;
  w->state_.normal = *box;
  if (loaded.maximised) SDL_MaximizeWindow(window);
  if (loaded.fullscreen) w->toggleFullscreen();
  return w;
}

SdlWindow::SdlWindow(SDL_Window* window, std::filesystem::path stateFile, WindowState loaded, Log& log)
    : window_(window), stateFile_(std::move(stateFile)), loaded_(loaded), log_(log) {
  state_.normal = boxOf(window_);
  state_.frameTop = loaded.frameTop;
  state_.frameLeft = loaded.frameLeft;
}

SdlWindow::~SdlWindow() {
  changed();
  if (!stateFile_.empty() && state_ != loaded_) saveWindowState(stateFile_, state_, &log_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::fitToFrame() {
  // The window manager tells the frame some time after the window shows
  // (no wait for it: a desktop without one never tells); the first window
  // event that finds it known fits the window again, once.
  if (framed_) return;
  const FrameMargins frame = marginsOf(window_);
  if (frame.top <= 0 && frame.left <= 0 && frame.bottom <= 0 && frame.right <= 0) return;
  framed_ = true;
  // A maximised window's frame is not its usual one (no side borders, say).
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  state_.frameTop = frame.top;
  state_.frameLeft = frame.left;
  // The window manager may have put the frame, not the window, where it was
  // asked to: the window goes where it was kept, or where it fits now.
  const WindowBox now = boxOf(window_);
  const auto areas = usableAreas();
  std::optional<WindowBox> wanted =
      placedByUs_ ? fittedWindow(areas.front(), frame) : clampedToDisplays(wanted_, areas, frame);
  if (!wanted || *wanted == now) return;
  SDL_SetWindowSize(window_, wanted->w, wanted->h);
  SDL_SetWindowPosition(window_, wanted->x, wanted->y);
  state_.normal = *wanted;
}

void SdlWindow::changed() {
  fitToFrame();
  const uint32_t flags = SDL_GetWindowFlags(window_);
  state_.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  // A minimised window keeps what it was before.
  if (flags & SDL_WINDOW_MINIMIZED) return;
  if (!state_.fullscreen) state_.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  if (!state_.fullscreen && !state_.maximised) state_.normal = boxOf(window_);
}

void SdlWindow::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) changed();  // the normal box as it was before
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log_.warn(std::string("fullscreen: ") + SDL_GetError());
    return;
  }
  state_.fullscreen = !full;
}

}  // namespace platform
