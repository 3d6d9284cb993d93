/*
 * Animates an element's position, rotation, scale, opacity and size by filling in a tween's
 * callbacks. The single-property functions pass a getter and a setter to propertyTween; movePath
 * builds its own pair because it follows several points. In both, onStart records where the
 * element is at that moment and onStep writes a value worked out from that record, so onStart must
 * run before the first step. Writes go through the element's setters, which keep redrawing
 * correct.
 */
#include "platform/element_tweens.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

// A tween of one property: reads the start value when the delay ends, writes
// the mixed value on every step, then runs the caller's own callbacks.
template <class T, class Get, class Set>
TweenId propertyTween(Element& element, T to, TweenSpec spec, Get get, Set set) {
  // onStart and onStep are separate closures, so the start value lives in shared storage that one
  // writes and the other reads.
  auto from = std::make_shared<T>();
  Element* e = &element;  // the tween belongs to the element, so it never outlives it
  // The caller's own onStart is moved into the wrapper before the wrapper takes its place in spec;
  // the same is done with onStep below.
  spec.onStart = [e, from, get, user = std::move(spec.onStart)] {
    *from = get(*e);
    if (user) user();
  };
  spec.onStep = [e, from, to, set, user = std::move(spec.onStep)](float t) {
    set(*e, tween_detail::mix(*from, to, t));
    // Runs after the setter, so the caller's callback sees the element with this step's value
    // already applied.
    if (user) user(t);
  };
  return element.tween(std::move(spec));
}

}  // namespace

TweenId moveTo(Element& element, Vec2 local, TweenSpec spec) {
  return propertyTween(element, local, std::move(spec), [](Element& e) { return e.position(); },
                       [](Element& e, Vec2 v) { e.setPosition(v); });
}

TweenId moveWorldTo(Element& element, Vec2 world, TweenSpec spec) {
  // Start and steps both use world space, so the tween heads for the same canvas point even if the
  // parent moves meanwhile.
  return propertyTween(element, world, std::move(spec),
                       [](Element& e) { return e.worldPosition(); },
                       [](Element& e, Vec2 v) { e.setWorldPosition(v); });
}

TweenId movePath(Element& element, std::vector<Vec2> points, TweenSpec spec) {
  struct Path {
    std::vector<Vec2> points;
    // From (0, 0) through (30, 0) and (30, 40) this holds 0, 30, 70.
    std::vector<float> lengths;  // cumulative, lengths[0] = 0
  };
  auto path = std::make_shared<Path>();
  Element* e = &element;
  spec.onStart = [e, path, points = std::move(points), user = std::move(spec.onStart)] {
    // The lists are rebuilt from the current position, which becomes the first point of the path.
    path->points.clear();
    path->points.push_back(e->position());
    path->points.insert(path->points.end(), points.begin(), points.end());
    path->lengths.assign(1, 0.0f);
    for (size_t i = 1; i < path->points.size(); ++i) {
      path->lengths.push_back(path->lengths.back() + (path->points[i] - path->points[i - 1]).length());
    }
    if (user) user();
  };
  spec.onStep = [e, path, user = std::move(spec.onStep)](float t) {
    const auto& p = path->points;
    const auto& len = path->lengths;
    // With no points given the element stays where it started; with a path of no length it goes to
    // the last point. Neither case has a segment to divide by.
    if (p.size() == 1 || len.back() <= 0) {
      e->setPosition(p.back());
    } else {
      // Overshooting curves run on along the first or last segment.
      const float d = t * len.back();
      // Picks the segment that contains d, stopping at the last one. With lengths 0, 30, 70 and t
      // = 0.5, d is 35, so i becomes 2 and along is 5 / 40 = 0.125. A negative d stays on segment
      // 1 with a negative along.
      size_t i = 1;
      while (i + 1 < p.size() && len[i] < d) ++i;
      const float segment = len[i] - len[i - 1];
      // Repeated points make a segment of length 0; taking its end avoids dividing by zero.
      const float along = segment > 0 ? (d - len[i - 1]) / segment : 1.0f;
      e->setPosition(lerp(p[i - 1], p[i], along));
    }
    if (user) user(t);
  };
  return element.tween(std::move(spec));
}

TweenId rotateTo(Element& element, float zDegrees, TweenSpec spec) {
  return propertyTween(element, zDegrees, std::move(spec), [](Element& e) { return e.rotation(); },
                       [](Element& e, float v) { e.setRotation(v); });
}

TweenId rotate3To(Element& element, Vec3 degrees, TweenSpec spec) {
  return propertyTween(element, degrees, std::move(spec), [](Element& e) { return e.rotation3(); },
                       [](Element& e, Vec3 v) { e.setRotation3(v); });
}

TweenId scaleTo(Element& element, Vec2 scale, TweenSpec spec) {
  return propertyTween(element, scale, std::move(spec), [](Element& e) { return e.scale(); },
                       [](Element& e, Vec2 v) { e.setScale(v); });
}

TweenId fadeTo(Element& element, float opacity, TweenSpec spec) {
  return propertyTween(element, opacity, std::move(spec), [](Element& e) { return e.opacity(); },
                       [](Element& e, float v) { e.setOpacity(v); });
}

TweenId sizeTo(Element& element, Vec2 size, TweenSpec spec) {
  return propertyTween(element, size, std::move(spec), [](Element& e) { return e.size(); },
                       [](Element& e, Vec2 v) { e.setSize(v); });
}

}  // namespace platform
