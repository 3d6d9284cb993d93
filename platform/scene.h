// The whole scene: the root canvas (1280 x 720 design units, (0, 0) at its
// centre, y up) with three layers drawn in this order: the screens layer
// (the current screen's root), the persistent layer (kept across screen
// changes) and the toasts. It also holds the input, the screen manager and
// the dirty flag.
//
// End of frame (Platform::step calls endFrame after the scheduler ran):
// destroyed elements are removed, then a pending screen load happens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/element.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/screens.h"

namespace platform {

class Fonts;
class Log;
class Scheduler;
class Toasts;

class Scene {
 public:
  static constexpr Vec2 kCanvasSize{1280, 720};

  Scene(Scheduler& scheduler, Fonts& fonts, Log& log);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Scheduler& scheduler() const { return scheduler_; }
  Fonts& fonts() const { return fonts_; }
  Log& log() const { return log_; }
  Input& input() { return input_; }
  ScreenManager& screens() { return screens_; }
  Toasts& toasts() { return *toasts_; }
  void showToast(std::string text, int duration);

  Element& root() { return *root_; }
  Element& screenLayer() { return *screenLayer_; }
  Element& persistentLayer() { return *persistentLayer_; }

  void markDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }

  // Removes destroyed elements, then runs a pending screen load.
  void endFrame();
  // Draws the tree if anything changed since the last draw; true when it drew.
  bool drawIfDirty(Renderer& renderer);
  // Draws unconditionally.
  void draw(Renderer& renderer);
  Color clearColor() const { return clearColor_; }
  void setClearColor(Color c) { clearColor_ = c; markDirty(); }

  // Every element of the tree in drawing order (parents first).
  std::vector<Element*> inDrawOrder();

  // Deletes every element destroy() was called on (end of frame only).
  void removeDestroyed();

  // Internal: Element bookkeeping.
  void noteDestroyed() { destroyPending_ = true; }
  void forget(const Element& element);

 private:
  Scheduler& scheduler_;
  Fonts& fonts_;
  Log& log_;
  bool dirty_ = true;
  bool destroyPending_ = false;
  Color clearColor_{0, 0, 0, 1};
  // Input outlives the tree: dying elements tell it to forget them.
  Input input_;
  ScreenManager screens_;
  std::unique_ptr<Element> root_;
  Element* screenLayer_ = nullptr;
  Element* persistentLayer_ = nullptr;
  Toasts* toasts_ = nullptr;
};

}  // namespace platform
