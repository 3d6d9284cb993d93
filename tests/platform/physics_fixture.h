// A scene on a virtual clock for physics tests, and Prop: a plain element with
// a rigid body made once it is placed. Frames are 1/60 s and end like the
// platform's (destroyed elements are removed).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/element.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/scheduler.h"

namespace platform::testing {

struct Prop : Element {
  using Element::Element;
  std::optional<RigidBody> body;
};

class SceneClock : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  SceneClock() { log.setQuiet(true); }

  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      scheduler.advance(kFrame);
      scene.endFrame();
    }
  }
  void runSeconds(double seconds) { runFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  // A box of `size` design units centred at `worldPosition` (design units).
  Prop& addProp(Element& parent, PhysicsWorld& world, std::string name, Vec2 worldPosition,
                Vec2 size = {20, 20}, BodyType type = BodyType::Dynamic, ShapeDef shape = {}) {
    Prop& prop = parent.add<Prop>(std::move(name));
    prop.setSize(size);
    prop.setWorldPosition(worldPosition);
    prop.body.emplace(world, prop, BodyDef{.type = type});
    prop.body->addBox(size, shape);
    return prop;
  }

  Log log;
  Scheduler scheduler;
  Fonts fonts{log, {}, false};
  Scene scene{scheduler, fonts, log};
  Element& stage = scene.screenLayer().add<Element>("stage");
};

}  // namespace platform::testing
