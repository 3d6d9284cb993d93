/*
 * Keeps the element tree and works out how much of it each frame must draw again. noteChanged
 * collects the old boxes of changed elements and marks the path up to the root; drawIfDirty then
 * runs update, which follows those marks to measure new boxes, and paint, once per damaged box,
 * which draws what meets that box. With whole_ set, update draws and measures in a single walk and
 * the collected damage is dropped. These passes share each element's drawn_ record, so paint
 * relies on update having refreshed the boxes first. draw() walks the tree without reading or
 * writing those records.
 */
#include "platform/scene.h"

#include "platform/damage_renderer.h"
#include "platform/log.h"
#include "platform/toasts.h"

namespace platform {

Scene::Scene(Scheduler& scheduler, Fonts& fonts, Log& log)
    : scheduler_(scheduler), fonts_(fonts), log_(log), input_(*this), screens_(*this) {
  root_ = std::make_unique<Element>(*this, "root");
  root_->setSize(kCanvasSize);
  screenLayer_ = &root_->add<Element>("screens");
  screenLayer_->setSize(kCanvasSize);
  persistentLayer_ = &root_->add<Element>("persistent");
  persistentLayer_->setSize(kCanvasSize);
  toasts_ = &root_->add<Toasts>();
}

Scene::~Scene() {
  // Elements die while the input and screens they report to still exist.
  toasts_ = nullptr;
  // These point into the tree freed on the next line, so they are cleared first rather than left
  // dangling.
  screenLayer_ = persistentLayer_ = nullptr;
  root_.reset();
}

void Scene::showToast(std::string text, int duration) { toasts_->show(std::move(text), duration); }

void Scene::removeDestroyed() {
  if (!destroyPending_) return;
  // Lowered before the sweep, so a noteDestroyed() call made while elements die raises it again
  // for the next pass.
  destroyPending_ = false;
  root_->sweepDestroyed();
}

void Scene::endFrame() {
  removeDestroyed();
  if (screens_.loadPending()) {
    screens_.applyPending();
    // The load may itself mark elements destroyed; a second sweep removes them now instead of a
    // frame later.
    removeDestroyed();
    markDirty();
  }
}

void Scene::forget(const Element& element) {
  input_.forget(element);
  screens_.forget(element);
}

namespace {

// Past this share of the canvas a frame draws it all: one pass is cheaper
// than many boxes covering most of it.
constexpr double kWholeShare = 0.6;
// A frame drawn in parts reaches only the renderer's textures of what
// changed; now and then every visible element reaches it, so the textures
// of what stands still are not evicted as unused (the software renderer
// drops a texture after 600 frames without use).
constexpr int kKeepAliveFrames = 240;

struct Walk {
  Renderer& renderer;
  float pixelsPerUnit;

  void element(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint);
};

// Opacity is not part of this product: it travels separately and DrawContext::apply multiplies it
// in.
Color tinted(Color parent, Color own) {
  return {parent.r * own.r, parent.g * own.g, parent.b * own.b, parent.a * own.a};
}

void Walk::element(const Element& e, const Affine& parentToPixels, float parentOpacity,
                   Color parentTint) {
  // Returning before the children hides the whole subtree, not just this element.
  if (!e.active() || e.destroyed()) return;
  const float opacity = parentOpacity * e.opacity();
  if (opacity <= 0.001f) return;
  const Color tint = tinted(parentTint, e.groupTint());
  DrawContext ctx{renderer, parentToPixels * e.localTransform(), opacity, tint, pixelsPerUnit};
  e.draw(ctx);
  if (e.children().empty()) return;
  const bool clip = e.clipsChildren();
  // The clip starts after the element's own draw, so it limits the children and not the element
  // itself.
  if (clip) renderer.pushClip(ctx.toPixels, Rect::centred(e.size()));
  for (size_t i = 0; i < e.children().size(); ++i) {
    element(*e.children()[i], ctx.toPixels, opacity, tint);
  }
  if (clip) renderer.popClip();
}

}  // namespace

void Scene::noteChanged(const Element& e) {
  dirty_ = true;
  // A whole frame forces every visible element through update, so single boxes and marks are not
  // needed.
  if (whole_) return;
  Element::Drawn& d = e.drawn_;
  // Later changes before the next draw would add the same old box again, so the first one is
  // enough.
  if (!d.changed) {
    d.changed = true;
    // Where it was: its boxes are those of the last frame until the next draw.
    damage_.add(d.subtree);
  }
  // The climb stops at the first marked ancestor, because whoever marked it went on to mark those
  // above it.
  for (const Element* p = e.parent_; p && !p->drawn_.childChanged; p = p->parent_) p->drawn_.childChanged = true;
}

// Empty boxes let paint skip the subtree. When it is shown again, a forced update measures it
// anew.
void Scene::forgetDrawn(const Element& e) {
  e.drawn_ = {};
  for (const auto& child : e.children()) forgetDrawn(*child);
}

void Scene::update(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint,
                   bool forced, DamageRenderer& renderer, bool whole) {
  Element::Drawn& d = e.drawn_;
  // A change of transform, opacity or tint reaches all descendants, so a changed element forces
  // its whole subtree to be measured, while childChanged alone just leads the walk down to the
  // changed ones.
  forced = forced || d.changed;
  if (!forced && !d.childChanged) return;
  d.changed = d.childChanged = false;
  const float opacity = parentOpacity * e.opacity();
  if (!e.active() || e.destroyed() || opacity <= 0.001f) {
    // No damage is added here: the box the element used to cover was added by noteChanged, for it
    // or for an ancestor.
    forgetDrawn(e);
    return;
  }
  const Color tint = tinted(parentTint, e.groupTint());
  DrawContext ctx{renderer, parentToPixels * e.localTransform(), opacity, tint, renderer.viewport().scale};
  if (forced) {
    // This result is dropped so that the next takeBounds covers this element's draw and nothing
    // from before it.
    renderer.takeBounds();
    e.draw(ctx);
    d.own = renderer.takeBounds();
    if (!whole) damage_.add(d.own);
  }
  PixelBox subtree = d.own;
  if (!e.children().empty()) {
    const bool clip = e.clipsChildren();
    if (clip) renderer.pushClip(ctx.toPixels, Rect::centred(e.size()));
    for (size_t i = 0; i < e.children().size(); ++i) {
      const Element& child = *e.children()[i];
      update(child, ctx.toPixels, opacity, tint, forced, renderer, whole);
      // An unchanged child returns from update at once, but its remembered box still has to be
      // part of the union.
      subtree = subtree.united(child.drawn_.subtree);
    }
    if (clip) renderer.popClip();
  }
  d.subtree = subtree;
}

void Scene::paint(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint,
                  PixelBox area, DamageRenderer& renderer) {
  const Element::Drawn& d = e.drawn_;
  if (!d.subtree.intersects(area) || !e.active() || e.destroyed()) return;
  const float opacity = parentOpacity * e.opacity();
  if (opacity <= 0.001f) return;
  const Color tint = tinted(parentTint, e.groupTint());
  DrawContext ctx{renderer, parentToPixels * e.localTransform(), opacity, tint, renderer.viewport().scale};
  // The subtree can meet the area where the element itself does not. With an own box from x 0 to
  // 100, a child reaching 300 and an area from 200 to 250, this draw is skipped and the children
  // are still walked.
  if (d.own.intersects(area)) e.draw(ctx);
  if (e.children().empty()) return;
  const bool clip = e.clipsChildren();
  if (clip) renderer.pushClip(ctx.toPixels, Rect::centred(e.size()));
  for (size_t i = 0; i < e.children().size(); ++i) paint(*e.children()[i], ctx.toPixels, opacity, tint, area, renderer);
  if (clip) renderer.popClip();
}

void Scene::draw(Renderer& renderer) {
  if (!renderer.drawsPixels()) {
    renderer.endFrame();
    return;
  }
  const Viewport vp = renderer.viewport();
  renderer.beginFrame(clearColor_);
  Walk walk{renderer, vp.scale};
  walk.element(*root_, vp.worldToPixels(), 1, Color{});
  renderer.endFrame();
}

bool Scene::drawIfDirty(Renderer& renderer) {
  if (!dirty_) return false;
  // Lowered before drawing, so a change noted while elements draw leaves the scene dirty for the
  // next frame.
  dirty_ = false;
  const Viewport vp = renderer.viewport();
  const PixelBox canvas = vp.canvas();
  if (!renderer.drawsPixels() || !renderer.keepsFrame()) {
    // A backend that forgets its frame draws it all, every time.
    whole_ = true;
    // whole_ stays set afterwards, so on such a backend noteChanged returns early and collects no
    // boxes.
    draw(renderer);
    lastBoxes_.assign(1, canvas);
    return true;
  }
  // The remembered boxes are in target pixels, so they mean nothing under another viewport or
  // before the first frame.
  if (vp != lastViewport_ || renderer.framesDrawn() == 0) whole_ = true;
  lastViewport_ = vp;
  DamageRenderer damaged(renderer);
  if (whole_) {
    // Drawn and measured in one walk.
    whole_ = false;
    damage_.clear();
    partialFrames_ = 0;
    renderer.beginFrame(clearColor_);
    damaged.drawInside(canvas);
    update(*root_, vp.worldToPixels(), 1, Color{}, true, damaged, true);
    finishFrame(renderer, damaged, canvas);
    lastBoxes_.assign(1, canvas);
    return true;
  }
  damaged.measure();
  update(*root_, vp.worldToPixels(), 1, Color{}, false, damaged, false);
  lastBoxes_.clear();
  long long area = 0;
  for (const PixelBox& box : damage_.boxes()) {
    const PixelBox inside = box.intersected(canvas);
    if (inside.empty()) continue;
    lastBoxes_.push_back(inside);
    area += inside.area();
  }
  damage_.clear();
  if (lastBoxes_.empty()) return false;  // what changed shows nowhere
  // On a 1280 x 720 canvas (921600 pixels) the switch comes above 552960 damaged pixels.
  if (static_cast<double>(area) > kWholeShare * static_cast<double>(canvas.area())) {
    paintWhole(renderer, damaged, canvas);
  } else {
    for (const PixelBox& box : lastBoxes_) {
      renderer.beginArea(box, clearColor_);
      damaged.drawInside(box);
      paint(*root_, vp.worldToPixels(), 1, Color{}, box, damaged);
    }
    if (++partialFrames_ >= kKeepAliveFrames) {
      // One pixel drawn again with every visible element sent to the renderer.
      renderer.beginArea({canvas.x0, canvas.y0, canvas.x0 + 1, canvas.y0 + 1}, clearColor_);
      damaged.drawInside(canvas);
      // Passing the canvas as the area lets every element with a box on it through the tests,
      // while beginArea keeps the output to that one pixel.
      paint(*root_, vp.worldToPixels(), 1, Color{}, canvas, damaged);
      partialFrames_ = 0;
    }
  }
  finishFrame(renderer, damaged, canvas);
  return true;
}

// Uses paint rather than update, since by this point the boxes of this frame have been measured.
void Scene::paintWhole(Renderer& renderer, DamageRenderer& damaged, PixelBox canvas) {
  renderer.beginFrame(clearColor_);
  damaged.drawInside(canvas);
  paint(*root_, renderer.viewport().worldToPixels(), 1, Color{}, canvas, damaged);
  lastBoxes_.assign(1, canvas);
  partialFrames_ = 0;
}

void Scene::finishFrame(Renderer& renderer, DamageRenderer& damaged, PixelBox canvas) {
  // Once: the second pass meets every texture at the size it now has.
  if (renderer.texturesRemade()) paintWhole(renderer, damaged, canvas);
  renderer.endFrame();
}

std::vector<Element*> Scene::inDrawOrder() {
  std::vector<Element*> out;
  root_->visit([&out](Element& e) {
    if (!e.destroyed()) out.push_back(&e);
  });
  return out;
}

}  // namespace platform
