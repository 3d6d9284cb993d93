// The game's SDL window on the desktop: opened where window_placement puts
// it, its normal box followed while the player moves and sizes it, F11's
// fullscreen, and its state written back to the data folder when it closes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/window_placement.h"

struct SDL_Window;

namespace platform {

class Log;

class SdlWindow {
 public:
  // Null (logged) when SDL cannot make the window. `stateFile` empty: nothing
  // is read or kept, and it opens as on a first start.
  static std::unique_ptr<SdlWindow> open(const std::string& title, uint32_t flags,
                                         std::filesystem::path stateFile, Log& log);
  // Keeps the state (when it changed) and closes the window.
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* get() const { return window_; }
  // After any window event (moved, resized, maximised, restored, shown).
  void changed();
  void toggleFullscreen();
  WindowState state() const { return state_; }

 private:
  SdlWindow(SDL_Window* window, std::filesystem::path stateFile, WindowState loaded, Log& log);
  // Fitted again once the frame the window manager put around it is known.
  void fitToFrame();

  SDL_Window* window_;
  std::filesystem::path stateFile_;
  WindowState loaded_;
  WindowState state_;
  Log& log_;
  bool placedByUs_ = false;  // at the fitted box of a first start, not a kept one
  bool framed_ = false;
  WindowBox wanted_;  // where it was asked to open
};

}  // namespace platform
