/*
 * Ties Box2D bodies to scene elements: static and kinematic bodies take their pose from the
 * element, dynamic ones give theirs to it. wake() starts a task whose runFrame() runs the fixed
 * steps due through step(), then shows moving elements slightly ahead, and ends once idle() holds.
 * Core keeps the Box2D world, the slot table and the queued contacts, and is shared by the world
 * object and its bodies. Box2D works in metres and radians, the scene in pixels and degrees.
 * Bodies must not be made or destroyed during a Box2D step, so contact handlers run after it.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/element.h"
#include "platform/scheduler.h"
#include "platform/task_owner.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesPerRadian = 180.0f / kPi;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Rotation of an element's world transform, in radians.
float worldAngle(const Element& element) {
  const Affine t = element.worldTransform();
  return std::atan2(t.b, t.a);
}

// Destroyed itself or below a destroyed ancestor.
bool goneFromScene(const Element& element) {
  for (const Element* e = &element; e; e = e->parent()) {
    if (e->destroyed()) return true;
  }
  return false;
}

// Shoelace formula, with the sign telling the winding: positive when counter-clockwise. The
// corners (0,0), (2,0), (2,1) sum to 2, an area of 1.
float polygonArea(std::span<const Vec2> points) {
  float twice = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i];
    const Vec2 b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// Drops, one at a time, the point whose removal loses the least area, until
// Box2D's vertex limit is met.
std::vector<Vec2> reduceToLimit(std::span<const Vec2> outline) {
  std::vector<Vec2> points(outline.begin(), outline.end());
  // The costs are worked out afresh after each removal, since the neighbours of the removed point
  // now form other triangles.
  while (points.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
    size_t cheapest = 0;
    float cheapestArea = INFINITY;
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec2 prev = points[(i + points.size() - 1) % points.size()];
      const Vec2 next = points[(i + 1) % points.size()];
      // The cross product below is twice the area of the triangle the point makes with its
      // neighbours. A point on a straight edge costs 0 and so goes first.
      const Vec2 p = points[i];
      const float area =
          std::fabs((p.x - prev.x) * (next.y - prev.y) - (next.x - prev.x) * (p.y - prev.y));
      if (area < cheapestArea) {
        cheapestArea = area;
        cheapest = i;
      }
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(cheapest));
  }
  return points;
}

}  // namespace

// The Box2D world and the table of bodies, shared by the world object and its
// bodies so that either may die first.
struct PhysicsWorld::Core : b2ContactListener {
  // One entry of the body table. The generation tells successive users of a slot apart; it starts
  // at 1 so that the {0, 0} reference of an untagged body does not match a fresh slot.
  struct Slot {
    RigidBody* body = nullptr;
    uint32_t generation = 1;
  };
  struct Ref {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  // Box2D keeps this pointer as its listener, so a Core must stay at one address for life.
  explicit Core(Vec2 gravity) : world(toB2(gravity)) { world.SetContactListener(this); }

  uint32_t add(RigidBody& body) {
    uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].body = &body;
    return index;
  }
  // Raising the generation voids the references still queued: a contact holding {3, 1} no longer
  // resolves once slot 3 is at generation 2, even if add() has given the slot to a new body.
  void remove(uint32_t index) {
    slots[index].body = nullptr;
    ++slots[index].generation;
    freeSlots.push_back(index);
  }
  // Null both for a body deleted since the reference was taken and for one whose element has left
  // the scene.
  RigidBody* resolve(Ref ref) const {
    if (ref.index >= slots.size() || slots[ref.index].generation != ref.generation) return nullptr;
    RigidBody* body = slots[ref.index].body;
    return body && body->live() ? body : nullptr;
  }
  Ref refOf(b2Fixture* fixture) const {
    const uintptr_t tag = fixture->GetBody()->GetUserData().pointer;
    if (tag == 0) return {0, 0};
    const auto index = static_cast<uint32_t>(tag - 1);
    return {index, slots[index].generation};
  }

  // Called from within Box2D's step, while the world is locked, so it only records the pair for
  // step() to report.
  void BeginContact(b2Contact* contact) override {
    contacts.push_back({refOf(contact->GetFixtureA()), refOf(contact->GetFixtureB())});
  }

  b2World world;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<std::pair<Ref, Ref>> contacts;
  std::vector<std::function<void()>> beforeStep;
  PhysicsWorld* owner = nullptr;  // null once the world object is gone
  uint64_t steps = 0;
};

// ---- world ----

PhysicsWorld::PhysicsWorld(TaskOwner& owner, Vec2 gravity)
    : owner_(owner),
      ownerElement_(dynamic_cast<const Element*>(&owner)),
      core_(std::make_shared<Core>(gravity)) {
  core_->owner = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Bodies may live on with their share of the Core; a null owner turns their wakeWorld() into a
  // no-op.
  core_->owner = nullptr;
  core_->beforeStep.clear();
  // A live task means a live owner (an owner's death ends its tasks).
  if (owner_.scheduler().isLive(stepper_)) owner_.cancel(stepper_);
}

Vec2 PhysicsWorld::gravity() const { return fromB2(core_->world.GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) {
  core_->world.SetGravity(toB2(g));
  wake();
}

uint64_t PhysicsWorld::stepCount() const { return core_->steps; }

// Runs `fn` once, just before the next Box2D step. A waiting function keeps idle() false, so that
// step comes even when all bodies rest.
void PhysicsWorld::beforeNextStep(std::function<void()> fn) {
  core_->beforeStep.push_back(std::move(fn));
  wake();
}

void PhysicsWorld::step(double seconds) {
  assert(!core_->world.IsLocked() && "PhysicsWorld::step() called from inside a step");
  Core& core = *core_;
  // Bodies of destroyed elements leave; static and kinematic ones follow their elements.
  for (size_t i = 0; i < core.slots.size(); ++i) {
    RigidBody* body = core.slots[i].body;
    if (!body) continue;
    if (!body->live()) {
      // Disabled, not destroyed: the RigidBody still holds the b2Body and destroys it in its own
      // destructor.
      if (body->body_->IsEnabled()) body->body_->SetEnabled(false);
      continue;
    }
    if (body->type() != BodyType::Dynamic) body->followElement();
  }
  // The queue is swapped out before the calls, so a function that calls beforeNextStep() again is
  // kept for the following step and does not disturb this loop.
  for (auto& fn : std::exchange(core.beforeStep, {})) fn();

  core.world.Step(static_cast<float>(seconds), kVelocityIterations, kPositionIterations);
  ++core.steps;

  for (size_t i = 0; i < core.slots.size(); ++i) {
    RigidBody* body = core.slots[i].body;
    if (body && body->live() && body->type() == BodyType::Dynamic) body->driveElement();
  }
  // Reported after the step: handlers may destroy elements or add bodies.
  for (const auto& [refA, refB] : std::exchange(core.contacts, {})) {
    // Both references are resolved again before each handler, because the first handler may have
    // removed either body.
    if (RigidBody* a = core.resolve(refA); a && core.resolve(refB) && a->onContact_) {
      // A copy, because the handler may delete the body that stores it while it is still running.
      auto fn = a->onContact_;
      fn(*core.resolve(refB));
    }
    if (RigidBody* b = core.resolve(refB); b && core.resolve(refA) && b->onContact_) {
      auto fn = b->onContact_;
      fn(*core.resolve(refA));
    }
  }
}

// Only awake dynamic bodies and waiting functions keep the task going. Box2D puts resting bodies
// to sleep, so a settled world stops using frame time.
bool PhysicsWorld::idle() const {
  if (!core_->beforeStep.empty()) return false;
  for (const auto& slot : core_->slots) {
    const RigidBody* body = slot.body;
    if (body && body->live() && body->type() == BodyType::Dynamic && body->body_->IsAwake()) {
      return false;
    }
  }
  return true;
}

void PhysicsWorld::runFrame() {
  if (ownerElement_ && goneFromScene(*ownerElement_)) return;
  const Scheduler& scheduler = owner_.scheduler();
  const int ticked = scheduler.fixedStepsThisFrame();
  // Steps over the cap are dropped, not made up in later frames, so after a long stall the bodies
  // lag behind game time.
  const int steps = std::min(ticked, kMaxStepsPerFrame);
  for (int i = 0; i < steps; ++i) step(Scheduler::kFixedStep);
  if (idle()) {
    owner_.cancel(stepper_);
    // With the handle cleared, the next wake() starts a new task.
    stepper_ = {};
    return;
  }
  // Frames come 60 a second and steps 50: one frame in six has no step of its
  // own. Each moving element is shown where its body's motion takes it by this
  // frame's game time, so every frame moves it. A world held back by the step
  // cap shows its bodies where they are.
  if (ticked > kMaxStepsPerFrame) return;
  // Time since the last fixed step. At 50 steps a second, game time 1.03 after 51 steps leaves
  // 1.03 - 1.02 = 0.01 s, so an element moving 200 pixels a second is shown 2 pixels ahead.
  const double sinceStep =
      scheduler.gameTime() - static_cast<double>(scheduler.fixedSteps()) * Scheduler::kFixedStep;
  const float ahead = static_cast<float>(std::clamp(sinceStep, 0.0, Scheduler::kFixedStep));
  for (const auto& slot : core_->slots) {
    RigidBody* body = slot.body;
    if (body && body->live() && body->type() == BodyType::Dynamic && body->body_->IsAwake()) {
      // Only the element is moved ahead. The body keeps its simulated pose, and the next step()
      // places the element from that again.
      body->driveElement(ahead);
    }
  }
}

// Calls made while the task is pending do nothing, so anything that sets a body moving can call
// this without checking first.
void PhysicsWorld::wake() {
  if (owner_.isPending(stepper_)) return;
  stepper_ = owner_.every(0, [this] { runFrame(); }, TimeKind::Game, "physics");
}

std::vector<RigidBody*> PhysicsWorld::bodies() const {
  // Slots are reused; Box2D's body list is newest first.
  std::vector<RigidBody*> ordered;
  for (b2Body* b = core_->world.GetBodyList(); b; b = b->GetNext()) {
    const uintptr_t tag = b->GetUserData().pointer;
    if (tag == 0) continue;
    RigidBody* body = core_->slots[tag - 1].body;
    if (body && body->live()) ordered.push_back(body);
  }
  // Gives creation order, which the queries below pass on to their callers.
  std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

std::vector<RigidBody*> PhysicsWorld::bodiesWithin(Vec2 centre, float radius) const {
  std::vector<RigidBody*> out;
  for (RigidBody* body : bodies()) {
    // Measures to the body's origin, not its shapes: a wide body reaching into the circle is left
    // out when its origin is outside. overlapCircle() tests the shapes.
    if ((body->position() - centre).length() < radius) out.push_back(body);
  }
  return out;
}

std::vector<RigidBody*> PhysicsWorld::overlapCircle(Vec2 centre, float radius) const {
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform at;
  at.Set(toB2(centre), 0);
  std::vector<RigidBody*> out;
  for (RigidBody* body : bodies()) {
    for (const b2Fixture* f = body->body_->GetFixtureList(); f; f = f->GetNext()) {
      // The zeros are child indices; circles and polygons have just one child.
      if (b2TestOverlap(f->GetShape(), 0, &circle, 0, body->body_->GetTransform(), at)) {
        out.push_back(body);
        break;
      }
    }
  }
  return out;
}

std::vector<RigidBody*> PhysicsWorld::overlapPoint(Vec2 point) const {
  std::vector<RigidBody*> out;
  for (RigidBody* body : bodies()) {
    for (const b2Fixture* f = body->body_->GetFixtureList(); f; f = f->GetNext()) {
      if (f->TestPoint(toB2(point))) {
        out.push_back(body);
        break;
      }
    }
  }
  return out;
}

// ---- body ----

RigidBody::RigidBody(PhysicsWorld& world, Element& element, BodyDef def)
    : core_(world.core_), element_(element) {
  // Box2D refuses to create a body while stepping and returns null, which the rest of the class
  // would then use.
  assert(!core_->world.IsLocked() && "RigidBody made inside a physics step");
  b2BodyDef bd;
  switch (def.type) {
    case BodyType::Static: bd.type = b2_staticBody; break;
    case BodyType::Kinematic: bd.type = b2_kinematicBody; break;
    case BodyType::Dynamic: bd.type = b2_dynamicBody; break;
  }
  bd.position = toB2(toMetres(element.worldPosition()));
  bd.angle = worldAngle(element);
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.gravityScale = def.gravityScale;
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  slot_ = core_->add(*this);
  // Stored plus one, so slot 0 becomes 1 and a tag of 0 can mean a body with no slot.
  bd.userData.pointer = slot_ + 1;
  body_ = core_->world.CreateBody(&bd);
  if (def.type == BodyType::Dynamic) wakeWorld();
}

RigidBody::~RigidBody() {
  assert(!core_->world.IsLocked() && "RigidBody destroyed inside a physics step");
  // The shared Core keeps the Box2D world alive up to here, even if the PhysicsWorld went first.
  core_->world.DestroyBody(body_);
  core_->remove(slot_);
}

void RigidBody::wakeWorld() const {
  if (core_->owner) core_->owner->wake();
}

namespace {
b2FixtureDef fixtureOf(const ShapeDef& shape, const b2Shape& geometry) {
  b2FixtureDef fd;
  // Points at the caller's local shape, which is enough because CreateFixture() makes its own
  // copy.
  fd.shape = &geometry;
  fd.density = shape.density;
  fd.friction = shape.friction;
  fd.restitution = shape.restitution;
  fd.isSensor = shape.sensor;
  fd.filter.groupIndex = shape.group;
  return fd;
}
}  // namespace

void RigidBody::addBox(Vec2 size, const ShapeDef& shape, Vec2 offset) {
  b2PolygonShape box;
  // SetAsBox() takes half sizes. The lower bound gives a box of zero width or height some
  // thickness, as Box2D needs a polygon with area.
  box.SetAsBox(std::max(toMetres(size.x) / 2, b2_linearSlop),
               std::max(toMetres(size.y) / 2, b2_linearSlop), toB2(toMetres(offset)), 0);
  const b2FixtureDef fd = fixtureOf(shape, box);
  body_->CreateFixture(&fd);
}

void RigidBody::addCircle(float radius, const ShapeDef& shape, Vec2 offset) {
  b2CircleShape circle;
  circle.m_radius = std::max(toMetres(radius), b2_linearSlop);
  circle.m_p = toB2(toMetres(offset));
  const b2FixtureDef fd = fixtureOf(shape, circle);
  body_->CreateFixture(&fd);
}

// Adds an outline given in pixels around the element's centre, cut down to Box2D's vertex limit
// first. Too few points, neighbours nearly on top of each other or a tiny area lead to the circle
// instead.
void RigidBody::addPolygon(std::span<const Vec2> outline, const ShapeDef& shape) {
  std::vector<Vec2> points = reduceToLimit(outline);
  for (Vec2& p : points) p = toMetres(p);
  // Box2D refuses slivers (and asserts on them): those become a small circle.
  bool distinct = points.size() >= 3;
  for (size_t i = 0; distinct && i < points.size(); ++i) {
    distinct = (points[i] - points[(i + 1) % points.size()]).length() > b2_linearSlop;
  }
  // Both sides are in square metres: with a slop of 0.005 the smallest area accepted is 4 * 0.005
  // * 0.005 = 0.0001.
  if (!distinct || std::fabs(polygonArea(points)) < 4 * b2_linearSlop * b2_linearSlop) {
    // Averaged from `outline`, still in pixels, because addCircle() converts to metres itself. An
    // empty outline leaves the circle at the body's origin.
    Vec2 mid;
    for (Vec2 p : outline) mid = mid + p * (1.0f / static_cast<float>(std::max<size_t>(outline.size(), 1)));
    addCircle(1, shape, mid);
    return;
  }
  std::vector<b2Vec2> vertices;
  for (Vec2 p : points) vertices.push_back(toB2(p));
  b2PolygonShape polygon;
  // Set() builds the convex hull, so the winding does not matter and any dents in the outline are
  // filled.
  polygon.Set(vertices.data(), static_cast<int32>(vertices.size()));
  const b2FixtureDef fd = fixtureOf(shape, polygon);
  body_->CreateFixture(&fd);
}

const std::string& RigidBody::name() const { return element_.name(); }

BodyType RigidBody::type() const {
  switch (body_->GetType()) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    default: return BodyType::Dynamic;
  }
}

bool RigidBody::live() const { return !goneFromScene(element_); }

Vec2 RigidBody::position() const { return fromB2(body_->GetPosition()); }
float RigidBody::angle() const { return body_->GetAngle(); }
// Takes metres and radians. A dynamic body's element is moved at once; a static or kinematic body
// is set back to its element's pose by the next step, so those are moved through the element.
void RigidBody::setPose(Vec2 position, float angle) {
  body_->SetTransform(toB2(position), angle);
  if (type() == BodyType::Dynamic) {
    driveElement();
    wakeWorld();
  }
}
Vec2 RigidBody::velocity() const { return fromB2(body_->GetLinearVelocity()); }
float RigidBody::angularVelocity() const { return body_->GetAngularVelocity(); }
void RigidBody::setAngularVelocity(float w) {
  body_->SetAngularVelocity(w);
  wakeWorld();
}
float RigidBody::mass() const { return body_->GetMass(); }

void RigidBody::applyForce(Vec2 newtons) {
  // The flag wakes a sleeping body, which would otherwise ignore the force. wakeWorld() is needed
  // as well, since the frame task may have ended while everything rested.
  body_->ApplyForceToCenter(toB2(newtons), true);
  wakeWorld();
}
void RigidBody::applyImpulse(Vec2 newtonSeconds) {
  body_->ApplyLinearImpulseToCenter(toB2(newtonSeconds), true);
  wakeWorld();
}

// Compares the shapes where they are now instead of asking for Box2D's contacts, so it works
// before any step has run and for pairs Box2D does not collide, such as two static bodies.
bool RigidBody::touches(const RigidBody& other) const {
  if (!live() || !other.live()) return false;
  for (const b2Fixture* a = body_->GetFixtureList(); a; a = a->GetNext()) {
    for (const b2Fixture* b = other.body_->GetFixtureList(); b; b = b->GetNext()) {
      if (b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, body_->GetTransform(),
                        other.body_->GetTransform())) {
        return true;
      }
    }
  }
  return false;
}

void RigidBody::followElement() {
  const b2Vec2 position = toB2(toMetres(element_.worldPosition()));
  const float angle = worldAngle(element_);
  // SetTransform() also updates the collision tree, so scenery that has not moved skips it.
  if (position != body_->GetPosition() || angle != body_->GetAngle()) {
    body_->SetTransform(position, angle);
  }
}

void RigidBody::driveElement(float ahead) {
  // Straight-line motion for `ahead` seconds; gravity and damping are not counted.
  element_.setWorldPosition(toPixels(position() + velocity() * ahead));
  // An element's rotation is relative to its parent, so the parent's angle comes off: a body at 90
  // degrees under a parent turned by 30 gives 60.
  const float parentAngle = element_.parent() ? worldAngle(*element_.parent()) : 0;
  element_.setRotation((angle() + angularVelocity() * ahead - parentAngle) * kDegreesPerRadian);
}

}  // namespace platform
