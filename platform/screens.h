// Screens loaded by name. load() is deferred to the end of the frame, so a
// button handler may load a screen and return safely. Loading destroys the
// current screen's root (and with it every popup under it) and builds the new
// one from its factory. Things that must outlive a screen change live on the
// scene's persistent layer instead.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Element;
class Scene;

class ScreenManager {
 public:
  // Builds the screen's root element (sized to the canvas by the manager).
  using Factory = std::function<std::unique_ptr<Element>(Scene& scene)>;

  explicit ScreenManager(Scene& scene);

  void registerScreen(std::string name, Factory factory);
  bool has(const std::string& name) const;
  // Replaces the current screen at the end of this frame. An unknown name is
  // our own mistake: asserted.
  void load(std::string name);
  // The name of the screen shown ("" before the first load).
  const std::string& current() const { return current_; }
  Element* currentRoot() const { return root_; }
  // Where popups and alerts of the current screen go: the layer the screen
  // named (setPopupParent, usually while it is made), else its root.
  Element* popupParent() const { return popupParent_ ? popupParent_ : root_; }
  void setPopupParent(Element* parent) { popupParent_ = parent; }
  bool loadPending() const { return !pending_.empty(); }
  // Called after every change with the new screen's name.
  void setOnLoaded(std::function<void(const std::string&)> fn) { onLoaded_ = std::move(fn); }

  // Runs a pending load now (the scene calls this at the end of each frame).
  void applyPending();
  // Called when an element dies, so a destroyed screen root is not kept.
  void forget(const Element& element);

 private:
  Scene& scene_;
  std::map<std::string, Factory, std::less<>> factories_;
  std::string current_;
  std::string pending_;
  Element* root_ = nullptr;
  Element* popupParent_ = nullptr;
  std::function<void(const std::string&)> onLoaded_;
};

}  // namespace platform
