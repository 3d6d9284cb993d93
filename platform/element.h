// The scene graph's node. Rules:
//   - An element owns its children; add<T>() makes one under it. Children draw
//     in list order (later ones on top) after their parent.
//   - Positions are design units (the 1280 x 720 canvas), x right, y up,
//     relative to the parent's centre; an element's rect is `size` centred on
//     its position. z rotation is in degrees, counter-clockwise. A rotation
//     about y draws as a horizontal squash by cos(angle), about x as a
//     vertical one (card flips).
//   - destroy() cancels all timed work of the element and its subtree at once
//     and removes it at the end of the frame, so a handler may destroy its own
//     element (or a popup mid-animation) and return safely.
//   - Every mutation goes through a setter that calls markDirty(): the
//     element's pixels of the last frame and its new ones are drawn again
//     (the whole subtree's; a frame where nothing was marked draws nothing).
//     Elements are not polled per frame: one that needs per-frame work uses
//     every(0, ...). What draw() shows must depend only on the element, its
//     ancestors and what it owns, so that a change elsewhere cannot alter it.
//   - Pointer input reaches elements that accept it (setAcceptsPointer, or by
//     setting a tap/drag handler); an element flagged blocksInput swallows
//     presses on everything beneath it (popup backdrops).
#pragma once

#ifdef THOLA_RULES_ONLY
#error "the pure rules include nothing of the scene graph"
#endif

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/affine.h"
#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/task_owner.h"

namespace platform {

class Scene;
struct DrawContext;

// A pointer (mouse or first finger) event in world (design) units.
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  Vec2 position;       // where the pointer is now
  Vec2 pressPosition;  // where it went down
  Vec2 delta;          // position - pressPosition
  double time = 0;     // the scheduler's real time of the event
};

// SelectAll, Copy and Paste are Ctrl+A, Ctrl+C and Ctrl+V; BackTab is
// Shift+Tab; Help is F1.
enum class Key {
  Back, Left, Right, Up, Down, Enter, Space, Backspace, SelectAll, Copy, Paste, Tab, BackTab, Help, Other
};

class Element : public TaskOwner {
 public:
  explicit Element(Scene& scene, std::string name = {});
  ~Element() override;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Makes a child T(scene, args...) at the end of the drawing order.
  template <class T = Element, class... A>
  T& add(A&&... args) {
    auto child = std::make_unique<T>(scene_, std::forward<A>(args)...);
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  // Takes ownership of an element made elsewhere (for the same scene).
  Element& adopt(std::unique_ptr<Element> child);
  // Moves this element under another parent, at the end of its drawing order.
  void reparent(Element& newParent, bool keepWorldPosition = true);
  // Cancels the subtree's timed work now; removes it at the end of the frame.
  void destroy();
  bool destroyed() const { return destroyed_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  Scene& scene() const { return scene_; }
  Element* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Element& child(size_t index) const;

  // Local transform.
  Vec2 position() const { return position_; }
  void setPosition(Vec2 position);
  float rotation() const { return rotation_.z; }
  void setRotation(float zDegrees);
  Vec3 rotation3() const { return rotation_; }
  void setRotation3(Vec3 degrees);
  Vec2 scale() const { return scale_; }
  void setScale(Vec2 scale);
  void setScale(float scale) { setScale(Vec2{scale, scale}); }
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);

  // World (canvas) space: (0, 0) at the canvas centre, y up.
  Affine localTransform() const;
  Affine worldTransform() const;
  Vec2 worldPosition() const;
  void setWorldPosition(Vec2 world);
  Vec2 localToWorld(Vec2 local) const;
  Vec2 worldToLocal(Vec2 world) const;
  // The point lies inside this element's rect (rotation and scale included).
  bool containsWorldPoint(Vec2 world) const;

  // Visibility. Opacity multiplies down the subtree.
  bool active() const { return active_; }
  void setActive(bool active);
  bool activeInHierarchy() const;
  float opacity() const { return opacity_; }
  void setOpacity(float opacity);
  float worldOpacity() const;
  // The colour multiplied into the subtree (grey for a disabled button).
  Color groupTint() const { return groupTint_; }
  // Active in the hierarchy, not destroyed, not fully transparent, not scaled to nothing.
  bool visible() const;

  // Drawing order among siblings.
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void bringToFront();

  // Depth-first search of the descendants (not this element) by name.
  Element* find(std::string_view name) const;
  template <class T>
  T* findAs(std::string_view name) const {
    return dynamic_cast<T*>(find(name));
  }
  // This element and its descendants, parents before children, in drawing
  // order. Adding elements during the visit is safe; they may be skipped.
  void visit(const std::function<void(Element&)>& fn);

  // Pointer input.
  bool acceptsPointer() const { return acceptsPointer_; }
  void setAcceptsPointer(bool accepts) { acceptsPointer_ = accepts; }
  bool blocksInput() const { return blocksInput_; }
  void setBlocksInput(bool blocks) { blocksInput_ = blocks; }
  // A press and release on this element without moving further than a tap's slop.
  void setOnTap(std::function<void(const PointerEvent&)> fn);
  // The end of a drag that started on this element; event.delta is the total move.
  void setOnDragEnd(std::function<void(const PointerEvent&)> fn);
  // Press, move and release anywhere on the screen while this element is active.
  void setOnPointerAnywhere(std::function<void(const PointerEvent&)> fn);
  bool hasPointerAnywhere() const { return static_cast<bool>(onPointerAnywhere_); }
  // The back key goes to the topmost active element (in drawing order) with a handler.
  void setOnBack(std::function<void()> fn);
  bool hasBackHandler() const { return static_cast<bool>(onBack_); }
  // Other keys go to active elements with a handler, topmost first, until one returns true.
  void setOnKey(std::function<bool(Key)> fn);
  bool hasKeyHandler() const { return static_cast<bool>(onKey_); }
  // False greys a widget out and stops its taps (buttons, sliders, inputs).
  virtual bool interactable() const { return true; }
  // Whether a drag that starts on this element (or a child that takes none) goes here.
  virtual bool handlesDrag() const { return static_cast<bool>(onDragEnd_); }
  // Children outside this element's rect are neither drawn nor hit.
  virtual bool clipsChildren() const { return false; }
  // A dialog: while it is the topmost one, Tab moves between its buttons and
  // Enter presses one (platform/key_focus.h).
  bool keyScope() const { return keyScope_; }
  void setKeyScope(bool scope) { keyScope_ = scope; }

  // Called by Input; widgets override, the defaults run the handlers above.
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  // A drag begins here (it may have started on a child that takes no drags).
  virtual void onDragStart(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onTap(const PointerEvent& event);
  virtual void onDragEnd(const PointerEvent& event);
  virtual void onBackKey();
  virtual bool onKeyPressed(Key key);
  // The mouse came over this element (it is the one a press would reach), or left it.
  virtual void onHoverChanged(bool) {}
  // The mouse wheel over this element (dy > 0: turned away from the player);
  // true when it was used, otherwise it goes on to the parent.
  virtual bool onWheel(float /*dy*/) { return false; }
  void onPointerAnywhereEvent(const PointerEvent& event);

  // Draws this element only (the scene draws the children after it).
  virtual void draw(DrawContext&) const {}

  // This element (and its subtree) looks different from the last frame.
  void markDirty() const;

 protected:
  // A scale applied on top of scale() when drawing and hit testing (a pressed button).
  void setVisualScale(float scale);
  // A colour multiplied into everything drawn in the subtree (a disabled button's grey).
  void setGroupTint(Color tint);

 private:
  friend class Scene;
  void markDestroyed();
  void sweepDestroyed();

  Scene& scene_;
  Element* parent_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::string name_;
  Vec2 position_;
  Vec3 rotation_;
  Vec2 scale_{1, 1};
  Vec2 size_{100, 100};
  float opacity_ = 1;
  float visualScale_ = 1;
  Color groupTint_;
  bool active_ = true;
  bool destroyed_ = false;
  bool acceptsPointer_ = false;
  bool blocksInput_ = false;
  bool keyScope_ = false;
  // Where the last frame drew this element (kept by the scene).
  struct Drawn {
    PixelBox own;      // its own primitives
    PixelBox subtree;  // its own and its descendants'
    bool changed = false;       // marked since the last frame
    bool childChanged = false;  // a descendant was
  };
  mutable Drawn drawn_;
  std::function<void(const PointerEvent&)> onTap_;
  std::function<void(const PointerEvent&)> onDragEnd_;
  std::function<void(const PointerEvent&)> onPointerAnywhere_;
  std::function<void()> onBack_;
  std::function<bool(Key)> onKey_;
};

}  // namespace platform
