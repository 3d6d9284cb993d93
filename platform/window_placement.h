// Where the game's window goes on the desktop, as plain functions over
// boxes (so they are tested without a display), and the window's state kept
// between runs in `window.json` in the data folder.
//   - A first start opens at the largest 16:9 size whose window, its frame
//     (title bar, borders) included, fits the display's usable area, centred.
//   - A later start opens where the window was: its normal size and place,
//     maximised or fullscreen as it was left, moved and shrunk onto the
//     display it shows most on; when that display is gone, as a first start.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace platform {

class Log;

// Desktop coordinates (points); x, y is the top-left corner.
struct WindowBox {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const WindowBox&) const = default;
};
// For test messages.
std::ostream& operator<<(std::ostream& out, const WindowBox& box);

// What the window manager's frame adds around the window's own area.
struct FrameMargins {
  int top = 0, left = 0, bottom = 0, right = 0;
  constexpr bool operator==(const FrameMargins&) const = default;
};

struct WindowState {
  std::optional<WindowBox> normal;  // the window's own area when neither maximised nor fullscreen
  bool maximised = false;
  bool fullscreen = false;
  // The frame's top and left as last seen: a window manager may put the frame,
  // not the window, where a new window asks to be.
  int frameTop = 0, frameLeft = 0;
  constexpr bool operator==(const WindowState&) const = default;
};

inline constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180;

// The largest 16:9 window (frame outside it) that fits `usable`, centred there;
// never below the minimum size.
WindowBox fittedWindow(WindowBox usable, FrameMargins frame = {});

// `stored` moved and shrunk onto the usable area it overlaps most (frame
// included); nullopt when it overlaps none of them.
std::optional<WindowBox> clampedToDisplays(WindowBox stored, std::span<const WindowBox> usableAreas,
                                           FrameMargins frame = {});

// The stored text; values of the wrong type or out of range fall back (a box
// that is not whole drops the box, a flag that is not true or false is false).
WindowState parseWindowState(std::string_view text);
std::string windowStateText(const WindowState& state);

inline constexpr const char* kWindowStateFile = "window.json";
WindowState loadWindowState(const std::filesystem::path& file);
bool saveWindowState(const std::filesystem::path& file, const WindowState& state, Log* log = nullptr);

}  // namespace platform
