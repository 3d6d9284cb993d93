// The card-break effect of the match screen. Rules:
//   - 1 s of real time after the effect is made (whatever the time scale) its
//     card image breaks into `fragments` and `_broke` plays.
//   - At the next physics step after the break, every dynamic body of the
//     effect's world within `radius` metres of the effect's position, except
//     one named "hero", gets a force of force x (1 - distance / radius) along
//     the direction from the effect to it; then, when upliftModifer is not 0,
//     an upward force of force x (1 - upliftModifer / radius). With the
//     defaults that upward force is 0: the rule divides the modifier, not the
//     distance, by the radius.
//   - Fragments spin, fall with gravity and fade out; a faded fragment is
//     destroyed, and so is any object that touches a DestroySplit zone.
//   - Destroying the effect destroys all its fragments (they are its children)
//     and clears the list; nothing of it runs after that.
// The effect owns a small physics world of its own (world()); bodies that
// should feel the blast are made in it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/element.h"
#include "platform/physics.h"
#include "platform/picture.h"

namespace platform {
class Image;
class Random;
class Shard;
}  // namespace platform

// A catching zone: whatever collides with it is destroyed.
class DestroySplit : public platform::Element {
 public:
  // `size` in design units; the zone follows the element when it moves.
  DestroySplit(platform::Scene& scene, platform::PhysicsWorld& world, platform::Vec2 size,
               std::string name = "DestroySplit");

  platform::RigidBody& body() { return body_; }

 private:
  platform::RigidBody body_;
};

class ExplosionForce : public platform::Element {
 public:
  static constexpr double kBreakDelaySeconds = 1.0;  // real time
  static constexpr int kFragmentCount = 12;
  static constexpr double kFadeDelaySeconds = 0.9;
  static constexpr double kFadeSeconds = 0.8;

  // The card is drawn at `cardSize` (design units; zero: the picture's size).
  // `random` and `audio` must outlive the effect (the platform's own do).
  ExplosionForce(platform::Scene& scene, std::shared_ptr<const platform::Picture> card,
                 platform::Random& random, platform::Audio& audio, platform::Vec2 cardSize = {},
                 std::string name = "ExplosionForce");
  ~ExplosionForce() override;

  float force = 50;
  float radius = 5;
  float upliftModifer = 5;
  platform::ClipId _broke = platform::kNoClip;
  std::vector<platform::Shard*> fragments;

  platform::PhysicsWorld& world() { return world_; }
  bool broken() const { return broken_; }
  // The whole card until the break; null after it.
  platform::Image* cardImage() const { return card_; }
  // Adds a catching zone under this effect, centred at `worldCentre`.
  DestroySplit& addCatchZone(platform::Vec2 worldCentre, platform::Vec2 size);

 private:
  void breakCard();
  void push();

  platform::Random& random_;
  platform::Audio& audio_;
  platform::PhysicsWorld world_;
  platform::Image* card_ = nullptr;
  bool broken_ = false;
};

// The match screen's call: a card that breaks where it stands, at `position`
// in `parent`'s local units, with a catching zone across the bottom of the
// screen. `sound` false keeps it silent (the player's sound switch).
ExplosionForce& SpawnCardBreak(platform::Element& parent,
                               std::shared_ptr<const platform::Picture> card,
                               platform::Vec2 position, platform::Random& random,
                               platform::Audio& audio, bool sound = true,
                               platform::Vec2 cardSize = {100, 128});
