/*
 * Keeps a tree of owned nodes and works out where each one lies, whether it shows and which
 * handlers it runs. World transform, opacity and activity are not cached: each query walks the
 * parent chain, so a change to a parent holds for its subtree at once. Setters that alter the look
 * return early on an equal value, otherwise store it and tell the scene. Removal takes two steps:
 * destroy() flags the subtree and cancels its tasks, and sweepDestroyed() later frees what was
 * flagged.
 */
#include "platform/element.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/scene.h"

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Element::Element(Scene& scene, std::string name)
    : TaskOwner(scene.scheduler()), scene_(scene), name_(std::move(name)) {}

Element::~Element() {
  // Children go first (they may still ask their parent things), then this one.
  children_.clear();
  scene_.forget(*this);
}

Element& Element::adopt(std::unique_ptr<Element> child) {
  assert(child && "Element::adopt needs an element");
  assert(&child->scene_ == &scene_ && "Element::adopt: the child belongs to another scene");
  assert(!child->parent_ && "Element::adopt: the child already has a parent");
  child->parent_ = this;
  children_.push_back(std::move(child));
  children_.back()->markDirty();
  return *children_.back();
}

// Only the position can be kept: rotation, scale and opacity stay local and so follow the new
// parent. Moving an element under itself or a descendant would make a cycle cut off from the root,
// so the walk up from newParent refuses it.
void Element::reparent(Element& newParent, bool keepWorldPosition) {
  assert(parent_ && "Element::reparent: the root cannot move");
  for (const Element* p = &newParent; p; p = p->parent_) {
    assert(p != this && "Element::reparent: cannot move an element under itself");
    if (p == this) return;
  }
  if (&newParent == parent_) {
    bringToFront();
    return;
  }
  // Read while the old parent still applies. With the old parent at (100, 0), the new one at (50,
  // 0), neither turned nor scaled, and a position of (10, 0), the world point (110, 0) becomes
  // position (60, 0).
  const Vec2 world = worldPosition();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
  assert(it != siblings.end());
  // The pointer is taken out before its slot is erased; erasing first would delete this element in
  // the middle of its own method.
  std::unique_ptr<Element> self = std::move(*it);
  siblings.erase(it);
  parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
  if (keepWorldPosition) setWorldPosition(world);
  markDirty();
}

// Nothing is freed here, so the caller may still be running inside this element. A second call, or
// one on a descendant of a destroyed element, finds the flag set and does nothing.
void Element::destroy() {
  if (destroyed_) return;
  assert(parent_ && "Element::destroy: the scene root cannot be destroyed");
  markDestroyed();
  scene_.noteDestroyed();
  markDirty();
}

void Element::markDestroyed() {
  destroyed_ = true;
  cancelAll();
  for (auto& child : children_) child->markDestroyed();
}

// Flagged children are moved aside and their empty slots erased before any destructor runs, so
// code reached from a destructor finds no null entries in children_. A flagged child takes its
// whole subtree with it; only the survivors are searched further down.
void Element::sweepDestroyed() {
  std::vector<std::unique_ptr<Element>> doomed;
  for (auto& child : children_) {
    if (child->destroyed_) doomed.push_back(std::move(child));
  }
  if (!doomed.empty()) {
    std::erase_if(children_, [](const std::unique_ptr<Element>& c) { return !c; });
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->sweepDestroyed();
  doomed.clear();
}

Element& Element::child(size_t index) const {
  assert(index < children_.size() && "Element::child: index out of range");
  return *children_[index];
}

void Element::setPosition(Vec2 position) {
  if (position == position_) return;
  position_ = position;
  markDirty();
}

void Element::setRotation(float zDegrees) {
  if (zDegrees == rotation_.z) return;
  rotation_.z = zDegrees;
  markDirty();
}

void Element::setRotation3(Vec3 degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  markDirty();
}

void Element::setScale(Vec2 scale) {
  if (scale == scale_) return;
  scale_ = scale;
  markDirty();
}

void Element::setSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  markDirty();
}

void Element::setVisualScale(float scale) {
  if (scale == visualScale_) return;
  visualScale_ = scale;
  markDirty();
}

void Element::setGroupTint(Color tint) {
  if (tint == groupTint_) return;
  groupTint_ = tint;
  markDirty();
}

// Scale applies first, then the z rotation, then the translation, so a squash follows the
// element's own axes. A y rotation of 60 degrees halves the width, and 120 degrees gives -0.5, a
// mirrored half width. Factors that would change nothing are skipped.
Affine Element::localTransform() const {
  Affine t = Affine::translation(position_);
  if (rotation_.z != 0) t = t * Affine::rotationDegrees(rotation_.z);
  float sx = scale_.x * visualScale_;
  float sy = scale_.y * visualScale_;
  if (rotation_.y != 0) sx *= std::cos(rotation_.y * kDegToRad);
  if (rotation_.x != 0) sy *= std::cos(rotation_.x * kDegToRad);
  if (sx != 1 || sy != 1) t = t * Affine::scaling({sx, sy});
  return t;
}

Affine Element::worldTransform() const {
  return parent_ ? parent_->worldTransform() * localTransform() : localTransform();
}

// position_ is already in the parent's space, so only the parent's transform applies; the
// element's own rotation and scale do not move its centre.
Vec2 Element::worldPosition() const {
  return parent_ ? parent_->worldTransform().apply(position_) : position_;
}

void Element::setWorldPosition(Vec2 world) {
  setPosition(parent_ ? parent_->worldTransform().inverse().apply(world) : world);
}

Vec2 Element::localToWorld(Vec2 local) const { return worldTransform().apply(local); }

Vec2 Element::worldToLocal(Vec2 world) const { return worldTransform().inverse().apply(world); }

// An element scaled to nothing has no inverse and contains no point. Otherwise the test runs in
// local units with the edges included: with size 100 x 40, local (50, 20) is inside and (51, 0) is
// not.
bool Element::containsWorldPoint(Vec2 world) const {
  const Affine t = worldTransform();
  if (!t.invertible()) return false;
  const Vec2 p = t.inverse().apply(world);
  return std::fabs(p.x) <= size_.x / 2 && std::fabs(p.y) <= size_.y / 2;
}

void Element::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  markDirty();
}

bool Element::activeInHierarchy() const {
  for (const Element* e = this; e; e = e->parent_) {
    if (!e->active_ || e->destroyed_) return false;
  }
  return true;
}

void Element::setOpacity(float opacity) {
  // Clamped before the comparison, so setting 1.5 on an opaque element counts as no change.
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  markDirty();
}

float Element::worldOpacity() const {
  float o = 1;
  for (const Element* e = this; e; e = e->parent_) o *= e->opacity_;
  return o;
}

bool Element::visible() const {
  // A popup scaled to nothing (before it grows in) is not visible either.
  return activeInHierarchy() && worldOpacity() > 0.001f && worldTransform().invertible();
}

size_t Element::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].get() == this) return i;
  }
  assert(false && "Element::siblingIndex: not among its parent's children");
  return 0;
}

// The index is the place held after the move: in A, B, C, moving A to 1 gives B, A, C. An index
// past the end means last, and the limit uses the size before the erase, which makes it the end
// position for the insert.
void Element::setSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const size_t from = siblingIndex();
  const size_t to = std::min(index, s.size() - 1);
  if (from == to) return;
  std::unique_ptr<Element> self = std::move(s[from]);
  s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
  markDirty();
}

void Element::bringToFront() {
  if (parent_) setSiblingIndex(parent_->children_.size() - 1);
}

// Each child is compared before its descendants are searched, and a match deep under the first
// child wins over the second child itself. Destroyed children are passed over with their subtrees,
// although they stay in the list until the sweep.
Element* Element::find(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->destroyed_) continue;
    if (child->name_ == name) return child.get();
    if (Element* found = child->find(name)) return found;
  }
  return nullptr;
}

void Element::visit(const std::function<void(Element&)>& fn) {
  fn(*this);
  // By index, because fn may add children and reallocate the list, which would invalidate
  // iterators; the elements themselves do not move.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

// Setting a handler also turns pointer input on, but clearing it with an empty function leaves
// acceptsPointer_ as it was, since a drag handler or a direct call may have set it.
void Element::setOnTap(std::function<void(const PointerEvent&)> fn) {
  onTap_ = std::move(fn);
  if (onTap_) acceptsPointer_ = true;
}

void Element::setOnDragEnd(std::function<void(const PointerEvent&)> fn) {
  onDragEnd_ = std::move(fn);
  if (onDragEnd_) acceptsPointer_ = true;
}

void Element::setOnPointerAnywhere(std::function<void(const PointerEvent&)> fn) {
  onPointerAnywhere_ = std::move(fn);
}

void Element::setOnBack(std::function<void()> fn) { onBack_ = std::move(fn); }

void Element::setOnKey(std::function<bool(Key)> fn) { onKey_ = std::move(fn); }

// Handlers run from copies: one may replace itself or destroy its element.
void Element::onTap(const PointerEvent& event) {
  if (auto fn = onTap_) fn(event);
}

void Element::onDragEnd(const PointerEvent& event) {
  if (auto fn = onDragEnd_) fn(event);
}

void Element::onBackKey() {
  if (auto fn = onBack_) fn();
}

// Without a handler the key counts as unused, so it can go on to the next element.
bool Element::onKeyPressed(Key key) {
  if (auto fn = onKey_) return fn(key);
  return false;
}

void Element::onPointerAnywhereEvent(const PointerEvent& event) {
  if (auto fn = onPointerAnywhere_) fn(event);
}

void Element::markDirty() const { scene_.noteChanged(*this); }

}  // namespace platform
