/*
 * Turns a parent element by adding elapsed game time to angles kept here, through a repeating task
 * that exists only while enabled, so Attach must set the speed, interval and starting angles
 * before it enables.
 */
#include "lobby/rotate.h"

#include <cmath>

#include "platform/scheduler.h"

namespace {
constexpr const char* kTask = "Rotate";
}

Rotate& Rotate::Attach(platform::Element& target, float speed, double interval) {
  auto& r = target.add<Rotate>();
  r.speed = speed;
  r.interval = interval;
  r.angles_ = target.rotation3();
  r.setEnabled(true);
  return r;
}

Rotate::Rotate(platform::Scene& scene) : Element(scene, "Rotate") { setSize({0, 0}); }

void Rotate::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    cancel(kTask);
    return;
  }
  // Restarts the clock, or the first step would add all the time spent disabled and the element
  // would jump.
  lastTime_ = scheduler().now(platform::TimeKind::Game);
  // A stepped one steps on the clock's whole steps, with the other stepped decorations.
  if (interval > 0) {
    everyStep(interval, [this] { Update(); }, platform::TimeKind::Game, kTask);
  } else {
    every(0, [this] { Update(); }, platform::TimeKind::Game, kTask);
  }
}

void Rotate::Update() {
  const double now = scheduler().now(platform::TimeKind::Game);
  // Scaled by elapsed time, so a longer interval gives bigger steps at the same rate.
  const float step = speed * static_cast<float>(now - lastTime_) * 100.0f;
  lastTime_ = now;
  if (isXAxis) angles_.x += step;
  if (isYAxis) angles_.y += step;
  if (isZAxis) angles_.z = std::fmod(angles_.z + step, 360.0f);
  if (parent()) parent()->setRotation3(angles_);
}
