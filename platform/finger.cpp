/*
 * Finds a point where a finger could press an element, then plays taps and drags through Input at
 * that point. reachByFinger cuts the element's box down to what clipping ancestors and the canvas
 * leave, then hit-tests its centre and, failing that, a grid of points. fingerTap and fingerDrag
 * send no pointer events unless it reports Reached. They return an empty string on success and
 * otherwise a sentence saying what went wrong.
 */
#include "platform/finger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/input.h"
#include "platform/scene.h"

namespace platform {

namespace {

// Intersecting boxes that do not meet gives crossed edges: x from 0 to 10 with 20 to 30 yields x0
// 20 and x1 10, which empty() reports as empty.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
  Box intersected(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
};

// The element's rect in world units (the box around it when rotated).
Box worldBox(const Element& e) {
  const Affine t = e.worldTransform();
  const Vec2 h = e.size() * 0.5f;
  // Starts inside out, so the first corner replaces all four edges. A 100 by 20 element turned by
  // 90 degrees ends up with a box 20 wide and 100 high.
  Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::lowest()};
  for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
    const Vec2 p = t.apply(corner);
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

// A null hit matches nothing. With orInside, a hit on any descendant of the element counts too.
bool within(const Element* hit, const Element& element, bool orInside) {
  if (hit == &element) return true;
  if (!orInside) return false;
  for (const Element* e = hit; e; e = e->parent()) {
    if (e == &element) return true;
  }
  return false;
}

// Points across the box, rows and columns of this many.
constexpr int kSamples = 9;
// Frames a drag takes to move, and frames the finger then rests before lifting.
constexpr int kDragFrames = 6;
constexpr int kRestFrames = 6;

Box screenBox() { return {-Scene::kCanvasSize.x / 2, -Scene::kCanvasSize.y / 2, Scene::kCanvasSize.x / 2, Scene::kCanvasSize.y / 2}; }

bool onScreen(Vec2 p) {
  const Box s = screenBox();
  return p.x >= s.x0 && p.x <= s.x1 && p.y >= s.y0 && p.y <= s.y1;
}

}  // namespace

FingerReach reachByFinger(const Input& input, const Element& element, bool orInside) {
  FingerReach reach;
  Box shown = worldBox(element);
  for (const Element* a = element.parent(); a; a = a->parent()) {
    // The walk starts at the parent, so the element's own clipping does not shrink its box.
    if (!a->clipsChildren()) continue;
    shown = shown.intersected(worldBox(*a));
    if (shown.empty()) {
      reach.clippedAway = true;
      return reach;
    }
  }
  shown = shown.intersected(screenBox());
  if (shown.empty()) return reach;
  const Element* blocker = nullptr;
  const Vec2 centre = shown.centre();
  const Element* hit = input.hitTest(centre, &blocker);
  // Both tests are needed: a rotated element does not fill its box, and something else may lie on
  // top at the centre.
  if (element.containsWorldPoint(centre) && within(hit, element, orInside)) {
    reach.kind = FingerReach::Kind::Reached;
    reach.at = centre;
    return reach;
  }
  reach.kind = FingerReach::Kind::Covered;
  reach.cover = hit && !within(hit, element, orInside) ? hit : blocker;
  // Partly covered (a card under its neighbour, a row under a header): the
  // middle of the part that still takes a press.
  std::vector<Vec2> open;
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      // Samples sit at cell centres, not on the edges: across a width of 90 they fall at 5, 15 and
      // so on up to 85.
      const Vec2 p{shown.x0 + (shown.x1 - shown.x0) * (static_cast<float>(i) + 0.5f) / kSamples,
                   shown.y0 + (shown.y1 - shown.y0) * (static_cast<float>(j) + 0.5f) / kSamples};
      if (element.containsWorldPoint(p) && within(input.hitTest(p), element, orInside)) open.push_back(p);
    }
  }
  if (open.empty()) return reach;
  Vec2 mid;
  for (Vec2 p : open) mid = mid + p;
  mid = mid * (1.0f / static_cast<float>(open.size()));
  // The average may land on a covered part. With free points at 5, 15, 75 and 85 in one row it is
  // 45; 15 and 75 are equally near, and the strict comparison keeps the earlier 15. The average
  // itself wins if it takes a press.
  Vec2 best = open.front();
  for (Vec2 p : open) {
    if ((p - mid).length() < (best - mid).length()) best = p;
  }
  if (element.containsWorldPoint(mid) && within(input.hitTest(mid), element, orInside)) best = mid;
  reach.kind = FingerReach::Kind::Reached;
  reach.at = best;
  reach.cover = nullptr;
  return reach;
}

std::string describeElement(const Element& element) {
  const Element* named = &element;
  while (named && named->name().empty()) named = named->parent();
  if (!named) return "an unnamed element";
  const std::string text = "\"" + named->name() + "\"";
  // The popup or screen it belongs to: the nearest named ancestor that covers the canvas.
  Scene& scene = element.scene();
  // Requiring a parent keeps the topmost element from being named as the owner.
  for (const Element* owner = named->parent(); owner && owner->parent(); owner = owner->parent()) {
    if (owner == &scene.screenLayer() || owner == &scene.persistentLayer()) break;
    if (owner->name().empty() || owner->size().x < Scene::kCanvasSize.x || owner->size().y < Scene::kCanvasSize.y)
      continue;
    return text + " of \"" + owner->name() + "\"";
  }
  return text;
}

std::string whyUnreachable(const Element& element, const FingerReach& reach) {
  const std::string name = "\"" + element.name() + "\"";
  switch (reach.kind) {
    case FingerReach::Kind::Reached: return {};
    case FingerReach::Kind::OffScreen:
      return reach.clippedAway ? name + " is scrolled out of view (scroll its list first)"
                               : name + " is outside the screen";
    case FingerReach::Kind::Covered:
      return reach.cover ? name + " is covered by " + describeElement(*reach.cover)
                         : name + " takes no press where it shows";
  }
  return {};
}

std::string fingerTap(Input& input, Element& element) {
  const FingerReach reach = reachByFinger(input, element);
  if (reach.kind != FingerReach::Kind::Reached) return whyUnreachable(element, reach);
  // The counter shows whether the press became a tap, which a successful hit test alone does not
  // prove.
  const int before = input.tapsDelivered();
  input.pointerDown(reach.at);
  input.pointerUp(reach.at);
  if (input.tapsDelivered() == before) return "the press on \"" + element.name() + "\" made no tap";
  return {};
}

std::string fingerDrag(Input& input, Element& element, Vec2 delta, const std::function<void()>& frame) {
  const FingerReach reach = reachByFinger(input, element, true);
  if (reach.kind != FingerReach::Kind::Reached) return whyUnreachable(element, reach);
  const Vec2 to = reach.at + delta;
  // Checked before pressing, so a refused drag sends no events. The start is already on screen, so
  // a straight path to an end on screen stays there.
  if (!onScreen(to)) return "a drag that long from \"" + element.name() + "\" leaves the screen (drag in steps)";
  input.pointerDown(reach.at);
  for (int i = 1; i <= kDragFrames; ++i) {
    frame();
    // Each move follows a frame of its own: a drag of 60 units advances 10 at a time, and i = 6
    // lands exactly on the end.
    input.pointerMove(lerp(reach.at, to, static_cast<float>(i) / kDragFrames));
  }
  for (int i = 0; i < kRestFrames; ++i) {
    frame();
    input.pointerMove(to);
  }
  input.pointerUp(to);
  return {};
}

}  // namespace platform
