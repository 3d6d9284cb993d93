/*
 * Works out window boxes with integer arithmetic and turns the window's state into JSON text and
 * back. Boxes describe the window's own area, so both placement functions add the frame margins
 * before measuring against a display and take them off again in the result. A loaded state passes
 * through parseWindowState, which checks each number by itself, so its box is within plain limits
 * before clampedToDisplays compares it with the displays. Nothing is remembered between calls.
 */
#include "platform/window_placement.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/json.h"

namespace platform {

namespace {

// Past this a stored number is not a place on any desktop.
constexpr int kMaxCoordinate = 1 << 16;

// The shared area, 0 for boxes that only touch. Both extents must be positive, since two negative
// ones would multiply to a positive area. The 64-bit type matters because sides may reach 65536,
// whose product does not fit an int.
long long overlap(const WindowBox& a, const WindowBox& b) {
  const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const WindowBox& box) {
  return out << box.w << "x" << box.h << " at " << box.x << "," << box.y;
}

// For a usable area of 1920x1040 at 0,0 and a top margin of 30, the room is 1920x1010, giving
// min(120, 112) = 112 steps and a window of 1792x1008. Centring the outer 1792x1038 box and adding
// the margin back puts the window at 64,31.
WindowBox fittedWindow(WindowBox usable, FrameMargins frame) {
  const int roomW = usable.w - frame.left - frame.right;
  const int roomH = usable.h - frame.top - frame.bottom;
  // Whole 16:9 steps, so the canvas scales the same way across and down.
  const int steps = std::max(std::min(roomW / 16, roomH / 9), kMinWindowWidth / 16);
  const int w = steps * 16, h = steps * 9;
  const int outerW = w + frame.left + frame.right, outerH = h + frame.top + frame.bottom;
  return {usable.x + (usable.w - outerW) / 2 + frame.left, usable.y + (usable.h - outerH) / 2 + frame.top, w, h};
}

std::optional<WindowBox> clampedToDisplays(WindowBox stored, std::span<const WindowBox> usableAreas,
                                           FrameMargins frame) {
  const WindowBox outer{stored.x - frame.left, stored.y - frame.top, stored.w + frame.left + frame.right,
                        stored.h + frame.top + frame.bottom};
  const WindowBox* best = nullptr;
  long long bestOverlap = 0;
  for (const WindowBox& area : usableAreas) {
    // The strict comparison keeps the earlier area on a tie and leaves best null when nothing
    // overlaps.
    if (const long long o = overlap(outer, area); o > bestOverlap) best = &area, bestOverlap = o;
  }
  if (!best) return std::nullopt;
  WindowBox box = stored;
  // std::clamp needs its upper bound no lower than its lower one, hence the inner max. On an area
  // smaller than the minimum the window keeps the minimum size and overhangs.
  box.w = std::clamp(box.w, kMinWindowWidth, std::max(kMinWindowWidth, best->w - frame.left - frame.right));
  box.h = std::clamp(box.h, kMinWindowHeight, std::max(kMinWindowHeight, best->h - frame.top - frame.bottom));
  // The frame (its title bar above all) inside the area, the left and top edges first.
  box.x = std::max(std::min(box.x, best->x + best->w - frame.right - box.w), best->x + frame.left);
  box.y = std::max(std::min(box.y, best->y + best->h - frame.bottom - box.h), best->y + frame.top);
  return box;
}

WindowState parseWindowState(std::string_view text) {
  WindowState state;
  const auto json = parseJson(text, 4);
  if (!json || !json->is_object()) return state;
  // The range is tested on the 64-bit value, before narrowing to int could change it. A number
  // written with a fraction, such as 800.0, counts as absent.
  const auto whole = [&](const char* name, int lo, int hi) -> std::optional<int> {
    const auto it = json->find(name);
    if (it == json->end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto x = whole("x", -kMaxCoordinate, kMaxCoordinate), y = whole("y", -kMaxCoordinate, kMaxCoordinate);
  const auto w = whole("width", kMinWindowWidth, kMaxCoordinate);
  const auto h = whole("height", kMinWindowHeight, kMaxCoordinate);
  if (x && y && w && h) state.normal = WindowBox{*x, *y, *w, *h};
  constexpr int kMaxFrame = 256;
  state.frameTop = whole("frameTop", 0, kMaxFrame).value_or(0);
  state.frameLeft = whole("frameLeft", 0, kMaxFrame).value_or(0);
  getField(*json, "maximised", state.maximised);
  getField(*json, "fullscreen", state.fullscreen);
  return state;
}

std::string windowStateText(const WindowState& state) {
  Json json = Json::object();
  // Without a box the four keys are left out, which parseWindowState reads back as no box.
  if (state.normal) {
    json["x"] = state.normal->x;
    json["y"] = state.normal->y;
    json["width"] = state.normal->w;
    json["height"] = state.normal->h;
  }
  json["frameTop"] = state.frameTop;
  json["frameLeft"] = state.frameLeft;
  json["maximised"] = state.maximised;
  json["fullscreen"] = state.fullscreen;
  return toText(json, 2) + "\n";
}

WindowState loadWindowState(const std::filesystem::path& file) {
  // Passing an error code keeps a missing file from throwing; it gives the default state.
  std::error_code error;
  // A file of a few lines; anything larger is not ours.
  if (std::filesystem::file_size(file, error) > 4096 || error) return {};
  const auto text = readFile(file);
  return text ? parseWindowState(*text) : WindowState{};
}

bool saveWindowState(const std::filesystem::path& file, const WindowState& state, Log* log) {
  return writeFileAtomic(file, windowStateText(state), log);
}

}  // namespace platform
