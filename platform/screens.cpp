/*
 * Keeps a map of named factories and swaps the shown screen in two steps: load() checks and
 * records a name, and applyPending() later destroys the old root, runs the factory and hands the
 * new root to the scene's screen layer. root_ and popupParent_ are borrowed pointers, which
 * forget() nulls when their element dies.
 */
#include "platform/screens.h"

#include <cassert>

#include "platform/element.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

ScreenManager::ScreenManager(Scene& scene) : scene_(scene) {}

void ScreenManager::registerScreen(std::string name, Factory factory) {
  assert(factory && "ScreenManager::registerScreen needs a factory");
  factories_[std::move(name)] = std::move(factory);
}

bool ScreenManager::has(const std::string& name) const { return factories_.contains(name); }

void ScreenManager::load(std::string name) {
  assert(has(name) && "ScreenManager::load: no screen registered under this name");
  if (!has(name)) {
    scene_.log().error("no screen named \"" + name + "\"; staying on \"" + current_ + "\"");
    return;
  }
  pending_ = std::move(name);
}

void ScreenManager::forget(const Element& element) {
  if (root_ == &element) root_ = nullptr;
  if (popupParent_ == &element) popupParent_ = nullptr;
}

void ScreenManager::applyPending() {
  if (pending_.empty()) return;
  // Emptied before the factory and the callback run, so a load() made from either stays pending
  // for the next call.
  const std::string name = std::move(pending_);
  pending_.clear();
  // The old screen dies completely (its objects may clear class-wide
  // instances) before the new one is made.
  if (root_) {
    root_->destroy();
    scene_.removeDestroyed();
    root_ = nullptr;
  }
  // Cleared before the factory runs, since the factory may set a new one.
  popupParent_ = nullptr;
  auto it = factories_.find(name);
  std::unique_ptr<Element> screen = it->second(scene_);
  assert(screen && "a screen factory returned nothing");
  if (!screen) {
    scene_.log().error("screen \"" + name + "\" could not be made");
    current_.clear();
    return;
  }
  if (screen->name().empty()) screen->setName(name);
  screen->setSize(Scene::kCanvasSize);
  root_ = &scene_.screenLayer().adopt(std::move(screen));
  current_ = name;
  scene_.log().info("screen " + name);
  if (onLoaded_) {
    // A copy is called, so the callback may replace onLoaded_ while it runs.
    auto fn = onLoaded_;
    fn(current_);
  }
}

}  // namespace platform
