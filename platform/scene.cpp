#include "platform/scene.h"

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
  screenLayer_ = persistentLayer_ = nullptr;
  root_.reset();
}

void Scene::showToast(std::string text, int duration) { toasts_->show(std::move(text), duration); }

void Scene::removeDestroyed() {
  if (!destroyPending_) return;
  destroyPending_ = false;
  root_->sweepDestroyed();
}

void Scene::endFrame() {
  removeDestroyed();
  if (screens_.loadPending()) {
    screens_.applyPending();
    removeDestroyed();
  }
}

void Scene::forget(const Element& element) {
  input_.forget(element);
  screens_.forget(element);
}

namespace {

struct Walk {
  Renderer& renderer;
  float pixelsPerUnit;

  void element(const Element& e, const Affine& parentToPixels, float parentOpacity, Color parentTint);
};

void Walk::element(const Element& e, const Affine& parentToPixels, float parentOpacity,
                   Color parentTint) {
  if (!e.active() || e.destroyed()) return;
  const float opacity = parentOpacity * e.opacity();
  if (opacity <= 0.001f) return;
  const Color own = e.groupTint();
  const Color tint{parentTint.r * own.r, parentTint.g * own.g, parentTint.b * own.b,
                   parentTint.a * own.a};
  DrawContext ctx{renderer, parentToPixels * e.localTransform(), opacity, tint, pixelsPerUnit};
  e.draw(ctx);
  if (e.children().empty()) return;
  const bool clip = e.clipsChildren();
  if (clip) renderer.pushClip(ctx.toPixels, Rect::centred(e.size()));
  for (size_t i = 0; i < e.children().size(); ++i) {
    element(*e.children()[i], ctx.toPixels, opacity, tint);
  }
  if (clip) renderer.popClip();
}

}  // namespace

void Scene::draw(Renderer& renderer) {
  dirty_ = false;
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
  draw(renderer);
  return true;
}

std::vector<Element*> Scene::inDrawOrder() {
  std::vector<Element*> out;
  root_->visit([&out](Element& e) {
    if (!e.destroyed()) out.push_back(&e);
  });
  return out;
}

}  // namespace platform
