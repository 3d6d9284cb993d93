/*
 * Checks the physics world against motion worked out by hand: stepping on game time, moving
 * elements, sleeping, contacts, queries and removal. Props pair a scene element with a body; the
 * body works in metres and the element in pixels, at 100 pixels a metre. Most tests let the
 * scheduler drive the world frame by frame, while a few call a step directly to see the effect of
 * exactly one. Dynamic bodies move their elements, and static bodies follow theirs.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace platform {
namespace {

using testing::Prop;

class Physics : public testing::SceneClock {
 protected:
  // Comparing elements instead of bodies lets the tests name what they expect; the order of the
  // bodies is kept.
  std::vector<const Element*> elementsOf(const std::vector<RigidBody*>& bodies) {
    std::vector<const Element*> out;
    for (const RigidBody* body : bodies) out.push_back(&body->element());
    return out;
  }

  // Held by pointer so that a test can drop this world and use another.
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>(stage);
};

using Elements = std::vector<const Element*>;

struct ScaleCase {
  float timeScale;
  uint64_t steps;  // in one second of real time
};
// Names the case in test lists ("scale_2_steps_100") instead of a byte dump.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "scale_" << c.timeScale << "_steps_" << c.steps;
}

class PhysicsClock : public Physics, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PhysicsClock, StepsOnTheFixedGameTimeStepAndDrivesTheElement) {
  scheduler.setTimeScale(GetParam().timeScale);
  Prop& ball = addProp(stage, *world, "ball", {0, 0});
  runSeconds(1);
  const uint64_t n = GetParam().steps;
  EXPECT_EQ(world->stepCount(), n);
  // Semi-implicit Euler: the drop after n steps is g dt^2 n (n + 1) / 2.
  const double dt = Scheduler::kFixedStep;
  // For 50 steps of 0.02 s this is 9.8 * 0.0004 * 50 * 51 / 2 = 4.998 m, a little more than the
  // 4.9 m of the exact formula, because each step updates the speed before the position.
  const double drop = 9.8 * dt * dt * static_cast<double>(n * (n + 1)) / 2;
  EXPECT_NEAR(ball.body->position().y, -drop, 1e-3 * (1 + drop));
  EXPECT_NEAR(ball.worldPosition().y, toPixels(ball.body->position().y), 1e-3);
}

// At scale 20 one second would ask for 1000 steps; the cap lets through 60 * 8 = 480 and the rest
// is dropped. Scale 0 must take none.
INSTANTIATE_TEST_SUITE_P(TimeScales, PhysicsClock,
                         ::testing::Values(ScaleCase{1, 50}, ScaleCase{2, 100}, ScaleCase{0, 0},
                                           // 16 or 17 ticks a frame, capped at 8
                                           ScaleCase{20, 60 * PhysicsWorld::kMaxStepsPerFrame}));

// With 60 frames and 50 steps a second, about ten frames have no step of their own. The element
// must still move in those, so it is shown ahead of the body by the part of a step already
// elapsed.
TEST_F(Physics, EveryDisplayFrameMovesAFallingElementThoughStepsComeFiftyASecond) {
  Prop& ball = addProp(stage, *world, "ball", {0, 0});
  ball.body->setAngularVelocity(3);
  std::vector<float> drops, turns;
  float y = ball.worldPosition().y, rotation = ball.rotation();
  for (int frame = 0; frame < 60; ++frame) {
    runFrames(1);
    drops.push_back(y - ball.worldPosition().y);
    turns.push_back(rotation - ball.rotation());
    y = ball.worldPosition().y;
    rotation = ball.rotation();
    // Shown no further than the body's next step takes it.
    const float stepped = toPixels(ball.body->position().y);
    // Repeats one step by hand, speed first and then position, for the furthest point the element
    // may be shown at. Falling makes y smaller, so this is the lower bound.
    const float next = toPixels(ball.body->position().y + (ball.body->velocity().y - 9.8f * 0.02f) * 0.02f);
    EXPECT_LE(ball.worldPosition().y, stepped + 1e-3f) << "frame " << frame;
    EXPECT_GE(ball.worldPosition().y, next - 1e-3f) << "frame " << frame;
  }
  // A steady fall: no frame stands still and none makes up for one that did
  // (the first frame starts it from rest).
  for (size_t i = 2; i < drops.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_GT(drops[i], 0.5f * drops[i - 1]);
    EXPECT_LT(drops[i], 1.5f * drops[i - 1] + 0.2f);
    EXPECT_NEAR(turns[i], turns[1], 0.05f * std::fabs(turns[1]));
  }
  // 3 radians a second is about 2.9 degrees a frame. Without this check, a body that never turned
  // would pass the comparison of turns above.
  EXPECT_GT(std::fabs(turns[1]), 1.0f);
}

TEST_F(Physics, AnIdleWorldStopsAskingForFramesAndWakesWhenPushed) {
  // Without gravity the ball stays at rest, which it needs to fall asleep.
  world->setGravity({0, 0});
  runFrames(1);
  addProp(stage, *world, "floor", {0, -200}, {400, 20}, BodyType::Static);
  EXPECT_EQ(scheduler.taskCount(), 0u) << "static bodies alone need no stepping";

  Prop& ball = addProp(stage, *world, "ball", {0, 0});
  EXPECT_TRUE(scheduler.busy());
  runSeconds(1.5);  // at rest: Box2D puts it to sleep after half a second
  EXPECT_EQ(scheduler.taskCount(), 0u);
  // No next due time means the program can wait for events instead of waking for every frame.
  EXPECT_FALSE(scheduler.nextDueIn().has_value());
  const uint64_t stepsAsleep = world->stepCount();

  ball.body->applyImpulse({0.04f, 0});  // 0.04 kg: 1 m/s
  runSeconds(0.5);
  EXPECT_GT(world->stepCount(), stepsAsleep);
  EXPECT_NEAR(ball.body->velocity().x, 1, 1e-4);
  // Half a second at 1 m/s is 50 pixels; the bound leaves room for the frame in which the world
  // wakes.
  EXPECT_GT(ball.worldPosition().x, 40);
}

TEST_F(Physics, AForceActsForOneStepOnly) {
  world->setGravity({0, 0});
  Prop& ball = addProp(stage, *world, "ball", {0, 0});  // 0.2 m square: 0.04 kg
  ASSERT_NEAR(ball.body->mass(), 0.04f, 1e-6);
  ball.body->applyForce({2, -1});
  world->step(Scheduler::kFixedStep);
  // 2 N on 0.04 kg is 50 m/s², which over 0.02 s gives 1 m/s. The second step leaves the speed at
  // 1; a force that stayed would make it 2.
  EXPECT_NEAR(ball.body->velocity().x, 2 / 0.04 * 0.02, 1e-4);
  EXPECT_NEAR(ball.body->velocity().y, -1 / 0.04 * 0.02, 1e-4);
  world->step(Scheduler::kFixedStep);
  EXPECT_NEAR(ball.body->velocity().x, 1, 1e-4);
}

TEST_F(Physics, QueriesTellOriginsFromShapes) {
  Prop& small = addProp(stage, *world, "small", {0, 0});
  Prop& wide = addProp(stage, *world, "wide", {150, 0}, {200, 20});  // spans 0.5 .. 2.5 m
  Prop& far = addProp(stage, *world, "far", {300, 0});
  Prop& onSmall = addProp(stage, *world, "onSmall", {15, 0});

  // This query measures to the origins, at 0, 1.5, 3 and 0.15 m. The wide box has its origin
  // outside radius 1, though its near end at 0.5 m is inside, so only the shape query below finds
  // it.
  EXPECT_EQ(elementsOf(world->bodiesWithin({0, 0}, 1)), (Elements{&small, &onSmall}));
  // Strictly within: an origin on the circle is outside.
  EXPECT_EQ(elementsOf(world->bodiesWithin({0, 0}, 3)), (Elements{&small, &wide, &onSmall}));
  EXPECT_EQ(elementsOf(world->overlapCircle({0, 0}, 1)), (Elements{&small, &wide, &onSmall}));
  EXPECT_EQ(elementsOf(world->overlapPoint(toMetres(Vec2{240, 5}))), (Elements{&wide}));
  // The point is in metres, so it lies 5 m above everything.
  EXPECT_TRUE(world->overlapPoint({0, 5}).empty());
  EXPECT_TRUE(small.body->touches(*onSmall.body));
  EXPECT_FALSE(small.body->touches(*wide.body));
  EXPECT_FALSE(wide.body->touches(*far.body));
  // The box is 0.2 m wide and now starts at 2.45 m, 0.05 m inside the wide one. No step is run, so
  // the new pose must count at once.
  far.body->setPose({2.55f, 0}, 0);  // overlaps the wide box's end at 2.5 m
  EXPECT_TRUE(wide.body->touches(*far.body));
}

TEST_F(Physics, StaticBodiesFollowTheirElementsAndDynamicOnesDriveThem) {
  Prop& post = addProp(stage, *world, "post", {0, 0}, {20, 20}, BodyType::Static);
  post.setWorldPosition({200, 0});
  EXPECT_TRUE(world->overlapPoint({2, 0}).empty()) << "static bodies move at the next step";
  world->step(Scheduler::kFixedStep);
  EXPECT_EQ(elementsOf(world->overlapPoint({2, 0})), (Elements{&post}));

  // Under a turned parent the element's own rotation makes up the difference.
  Element& turned = stage.add<Element>("turned");
  turned.setPosition({-300, 0});
  turned.setRotation(90);
  Prop& crate = addProp(turned, *world, "crate", {-300, 100});
  // The pose is in world metres whatever the parent is: (-1, -2) becomes (-100, -200) pixels. The
  // parent is turned by 90, so the crate's own rotation must be -90 to face 0 in the world.
  crate.body->setPose({-1, -2}, 0);
  EXPECT_NEAR(crate.worldPosition().x, -100, 1e-3);
  EXPECT_NEAR(crate.worldPosition().y, -200, 1e-3);
  EXPECT_NEAR(crate.rotation(), -90, 1e-3);
}

TEST_F(Physics, ContactsReachBothSidesAfterTheStepAndHandlersMayDestroy) {
  // Sensors report contacts but do not stop the ball, so it falls through the gate and goes on to
  // the pit.
  Prop& gate = addProp(stage, *world, "gate", {0, -100}, {400, 20}, BodyType::Static,
                       {.sensor = true});
  Prop& pit = addProp(stage, *world, "pit", {0, -300}, {400, 20}, BodyType::Static,
                      {.sensor = true});
  Prop& ball = addProp(stage, *world, "ball", {0, 0});
  Prop& miss = addProp(stage, *world, "miss", {600, 0});
  std::vector<const Element*> gateHeard, ballHeard;
  int pitHits = 0;
  gate.body->setOnContact([&](RigidBody& other) { gateHeard.push_back(&other.element()); });
  ball.body->setOnContact([&](RigidBody& other) { ballHeard.push_back(&other.element()); });
  pit.body->setOnContact([&](RigidBody& other) {
    ++pitHits;
    // The ball is destroyed from inside a contact handler. Contacts are handed out after the step,
    // when the world is no longer in the middle of its own work.
    other.element().destroy();
  });
  runSeconds(1.5);
  EXPECT_EQ(gateHeard, (Elements{&ball}));
  ASSERT_FALSE(ballHeard.empty());
  EXPECT_EQ(ballHeard.front(), &gate);
  EXPECT_EQ(pitHits, 1);
  EXPECT_EQ(stage.find("ball"), nullptr);
  EXPECT_EQ(elementsOf(world->bodies()), (Elements{&gate, &pit, &miss}));
  // The other body missed both sensors and must go on falling after the ball is gone.
  EXPECT_LT(miss.worldPosition().y, -300);
}

TEST_F(Physics, ADestroyedElementsBodyLeavesAtOnce) {
  Prop& floor = addProp(stage, *world, "floor", {0, -100}, {400, 20}, BodyType::Static);
  Prop& ball = addProp(stage, *world, "ball", {0, 0});
  runSeconds(1.5);
  // The floor's top is at -90 and the ball reaches 10 below its centre, so it rests at -80.
  ASSERT_NEAR(ball.worldPosition().y, -80, 2) << "resting on the floor";
  floor.destroy();
  // No frame runs between the destruction and these checks, so the body must leave the world
  // within the call itself.
  EXPECT_EQ(elementsOf(world->bodies()), (Elements{&ball}));
  EXPECT_TRUE(world->overlapPoint({0, -1}).empty());
  // A sleeping body is not stepped, so it would hang in the air with its floor gone. The push adds
  // only 0.25 m/s; gravity does the rest.
  ball.body->applyImpulse({0, -0.01f});  // wake it
  runSeconds(0.5);
  EXPECT_LT(ball.worldPosition().y, -150);
}

// A world that is a member of its element, with its bodies as children: the
// way effects hold theirs. The world dies before the bodies.
struct Rig : Element {
  explicit Rig(Scene& scene) : Element(scene, "rig") {}
  PhysicsWorld world{*this};
};

TEST_F(Physics, ARigDestroyedMidFlightStopsAtOnceAndDiesCleanly) {
  // Removes the fixture's world, so that the task count at the end speaks for the rig's world
  // alone.
  world.reset();
  Rig& rig = stage.add<Rig>();
  Prop& a = addProp(rig, rig.world, "a", {0, 0});
  // The two start 40 pixels apart and fall at the same rate, so they never touch and no contact is
  // expected.
  addProp(rig, rig.world, "b", {0, 40});
  int contacts = 0;
  a.body->setOnContact([&](RigidBody&) { ++contacts; });
  runSeconds(0.5);
  const uint64_t steps = rig.world.stepCount();
  const float y = a.worldPosition().y;
  rig.destroy();
  // Advances time without ending the frame, the gap in which a destroyed rig still exists but must
  // no longer be stepped.
  scheduler.advance(kFrame);  // before the end of the frame the rig is still there
  EXPECT_EQ(rig.world.stepCount(), steps);
  EXPECT_EQ(a.worldPosition().y, y);
  scene.endFrame();
  runSeconds(0.5);
  EXPECT_EQ(stage.childCount(), 0u);
  EXPECT_EQ(scheduler.taskCount(), 0u);
  EXPECT_EQ(contacts, 0);
}

TEST_F(Physics, OutlinesOfManyPointsOrNoAreaStillMakeBodies) {
  Prop& disc = stage.add<Prop>("disc");
  disc.body.emplace(*world, disc);
  std::vector<Vec2> sixteen;
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 8;
    sixteen.push_back({50 * std::cos(a), 50 * std::sin(a)});
  }
  disc.body->addPolygon(sixteen);
  // Cut to 8 of the points: at most the regular octagon's 2 sqrt(2) r^2 (r = 0.5 m).
  EXPECT_LE(disc.body->mass(), 2 * std::sqrt(2.0f) * 0.25f + 1e-4f);
  // The lower bound checks that the points kept are spread around the circle. The first eight
  // alone would enclose only about 0.29 square metres, where the octagon has about 0.71.
  EXPECT_GT(disc.body->mass(), 0.65f);

  Prop& sliver = stage.add<Prop>("sliver");
  sliver.body.emplace(*world, sliver);
  // Three points on one line enclose nothing, yet the body must get some mass, or it would not
  // fall like the others.
  const std::vector<Vec2> line{{0, 0}, {10, 0}, {20, 0}};
  sliver.body->addPolygon(line);
  EXPECT_GT(sliver.body->mass(), 0);
  runSeconds(0.2);
  EXPECT_LT(sliver.worldPosition().y, 0);
}

}  // namespace
}  // namespace platform
