// The whole scene: the root canvas (1280 x 720 design units, (0, 0) at its
// centre, y up) with three layers drawn in this order: the screens layer
// (the current screen's root), the persistent layer (kept across screen
// changes) and the toasts. It also holds the input, the screen manager and
// what changed since the last frame.
//
// Drawing only what changed: on a backend that keeps its frame (the software
// renderer on a window surface or offscreen), each element remembers the
// pixel box it drew last. A changed element adds its old box (its subtree's)
// to the frame's damage at once; before drawing, the changed subtrees are
// measured (drawn with nothing reaching the target) and their new boxes
// added too. The frame then clears and draws again only the damaged boxes,
// skipping every element whose box misses them. The whole screen is drawn
// on the first frame, after markDirty(), a screen load, a change of the
// clear colour or of the viewport, and when the damage covers most of it.
//
// End of frame (Platform::step calls endFrame after the scheduler ran):
// destroyed elements are removed, then a pending screen load happens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/damage_region.h"
#include "platform/element.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/screens.h"

namespace platform {

class DamageRenderer;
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

  // The next frame draws the whole screen (window exposed, resized).
  void markDirty() {
    dirty_ = true;
    whole_ = true;
  }
  bool dirty() const { return dirty_; }
  bool drawsWholeNext() const { return dirty_ && whole_; }
  // An element looks different: its pixels are drawn again next frame.
  void noteChanged(const Element& element);

  // Removes destroyed elements, then runs a pending screen load.
  void endFrame();
  // Draws what changed since the last draw; true when it drew anything.
  bool drawIfDirty(Renderer& renderer);
  // Draws the whole tree on any renderer (a capture), leaving what the
  // scene's own renderer has to draw next untouched.
  void draw(Renderer& renderer);
  void setClearColor(Color c) {
    if (c == clearColor_) return;
    clearColor_ = c;
    markDirty();
  }
  // The boxes the last drawIfDirty drew (the whole canvas when it drew all).
  const std::vector<PixelBox>& lastDrawnBoxes() const { return lastBoxes_; }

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
  // Measures the changed subtrees (records every walked element's boxes);
  // `renderer` draws them too on a whole frame.
  void update(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint,
              bool forced, DamageRenderer& renderer, bool whole);
  // Draws the elements whose boxes meet the renderer's area.
  void paint(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint,
             PixelBox area, DamageRenderer& renderer);
  // Draws every element again (their boxes are known).
  void paintWhole(Renderer& renderer, DamageRenderer& damaged, PixelBox canvas);
  // Shows the frame, drawn whole again first if a texture changed under it.
  void finishFrame(Renderer& renderer, DamageRenderer& damaged, PixelBox canvas);
  // A subtree that is not drawn: no boxes, nothing pending.
  static void forgetDrawn(const Element& e);

  bool dirty_ = true;
  bool whole_ = true;
  bool destroyPending_ = false;
  DamageRegion damage_;
  Viewport lastViewport_;
  std::vector<PixelBox> lastBoxes_;
  // Frames drawn in parts since every visible element last reached the renderer.
  int partialFrames_ = 0;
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
