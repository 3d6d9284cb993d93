// 2-D rigid-body physics: a small layer over Box2D. Rules:
//   - A PhysicsWorld belongs to a TaskOwner (an element or a service). While it
//     has something to move it steps at the scheduler's fixed 50 Hz game-time
//     step, as many steps as the frame ticked (at most kMaxStepsPerFrame), so a
//     time scale speeds physics up too. Its stepping task is the owner's: when
//     the owner is destroyed, nothing steps any more. When no dynamic body is
//     awake it stops asking for frames, so an idle world costs nothing.
//   - Units: the scene is in design units (pixels of the 1280 x 720 canvas);
//     physics is in metres, newtons and kilograms, kPixelsPerMetre = 100.
//     Every position, radius and force of this API is in physics units;
//     toMetres/toPixels convert.
//     Between steps each moving element is shown where its body's velocity
//     takes it by the frame's game time, so every 60 Hz frame moves it; the
//     bodies themselves (queries, contacts, position()) stay on the steps.
//   - A RigidBody belongs to its element (hold it as a member) and dies with it.
//     A dynamic body drives its element's world position and rotation after
//     every step; a static or kinematic body follows its element before every
//     step. A body whose element was destroyed leaves the simulation at once:
//     no step, query or contact sees it again.
//   - Contacts are collected during a step and reported after it, so a handler
//     may destroy elements (theirs or others') or make new bodies.
//   - Forces act for one step (Box2D clears them after each step).
//   - World and bodies may die in either order: they share the Box2D world.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/task_id.h"

class b2Body;

namespace platform {

class Element;
class TaskOwner;
class RigidBody;

constexpr float kPixelsPerMetre = 100;
inline Vec2 toMetres(Vec2 pixels) { return pixels * (1 / kPixelsPerMetre); }
inline Vec2 toPixels(Vec2 metres) { return metres * kPixelsPerMetre; }
inline float toMetres(float pixels) { return pixels / kPixelsPerMetre; }
inline float toPixels(float metres) { return metres * kPixelsPerMetre; }

enum class BodyType { Static, Kinematic, Dynamic };

// The material of one shape of a body.
struct ShapeDef {
  float density = 1;      // kg / m^2
  float friction = 0.3f;
  float restitution = 0.1f;
  bool sensor = false;    // reports contacts, pushes nothing
  int16_t group = 0;      // shapes of one negative group never collide with each other
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  float linearDamping = 0;
  float angularDamping = 0;
  float gravityScale = 1;
  bool fixedRotation = false;
  bool bullet = false;  // continuous collision against other dynamic bodies
};

class PhysicsWorld {
 public:
  static constexpr int kMaxStepsPerFrame = 8;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit PhysicsWorld(TaskOwner& owner, Vec2 gravity = {0, -9.8f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void setGravity(Vec2 metresPerSecond2);

  // One step of `seconds` now (the scheduler calls this with its fixed step;
  // tests may call it directly).
  void step(double seconds);
  uint64_t stepCount() const;
  // Runs once just before the next step (after static bodies followed their
  // elements). The world keeps stepping until it ran.
  void beforeNextStep(std::function<void()> fn);

  // Live bodies (element not destroyed), in creation order.
  std::vector<RigidBody*> bodies() const;
  // Bodies whose origin lies within `radius` of `centre` (distance < radius).
  std::vector<RigidBody*> bodiesWithin(Vec2 centre, float radius) const;
  // Bodies with a shape that overlaps the circle.
  std::vector<RigidBody*> overlapCircle(Vec2 centre, float radius) const;
  // Bodies with a shape that contains the point.
  std::vector<RigidBody*> overlapPoint(Vec2 point) const;

  struct Core;

 private:
  friend class RigidBody;
  void wake();
  void runFrame();
  bool idle() const;

  TaskOwner& owner_;
  const Element* ownerElement_;  // the owner when it is an element, to see it destroyed
  std::shared_ptr<Core> core_;
  TaskId stepper_;
};

class RigidBody {
 public:
  // The body starts at the element's current world pose; place the element first.
  RigidBody(PhysicsWorld& world, Element& element, BodyDef def = {});
  ~RigidBody();
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  // Shapes, in the element's local design units (scale 1), around its centre.
  void addBox(Vec2 size, const ShapeDef& shape = {}, Vec2 offset = {});
  void addCircle(float radius, const ShapeDef& shape = {}, Vec2 offset = {});
  // A convex outline, counter-clockwise. More than 8 points are cut down to
  // the 8 that keep the most area; a degenerate outline becomes a small circle.
  void addPolygon(std::span<const Vec2> outline, const ShapeDef& shape = {});

  Element& element() const { return element_; }
  // The element's name ("hero" is spared by explosions).
  const std::string& name() const;
  BodyType type() const;
  // False once the element is destroyed.
  bool live() const;

  // Pose and motion in physics units.
  Vec2 position() const;
  float angle() const;  // radians, counter-clockwise
  void setPose(Vec2 position, float angle);
  Vec2 velocity() const;
  float angularVelocity() const;
  void setAngularVelocity(float radiansPerSecond);
  float mass() const;

  void applyForce(Vec2 newtons);
  void applyImpulse(Vec2 newtonSeconds);

  // Shapes of the two bodies overlap now.
  bool touches(const RigidBody& other) const;
  // Called after a step in which this body began touching another (sensors too).
  void setOnContact(std::function<void(RigidBody& other)> fn) { onContact_ = std::move(fn); }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Core;
  void followElement();
  // Places the element at the body's pose, moved on by its velocities for
  // `ahead` seconds (the time a display frame lies past the last step).
  void driveElement(float ahead = 0);
  void wakeWorld() const;

  std::shared_ptr<PhysicsWorld::Core> core_;
  Element& element_;
  b2Body* body_ = nullptr;
  uint32_t slot_ = 0;
  std::function<void(RigidBody& other)> onContact_;
};

}  // namespace platform
