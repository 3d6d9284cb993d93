/*
 * Shatters a card image into falling fragments and blasts the physics bodies near it. The
 * constructor only shows the card and schedules breakCard(), which trades the image for shards,
 * starts their fades and queues push() for the next physics step. `fragments` holds plain pointers
 * to shards owned as children, so each shard removes itself from the list when it goes.
 * SpawnCardBreak() relies on the delay: it can still place and silence the effect after
 * constructing it.
 */
#include "cards/ui/card_break_effect.h"

#include <algorithm>
#include <utility>

#include "platform/renderer.h"  // before image_element.h, which uses Rect without including it
#include "platform/image_element.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/shatter.h"
#include "platform/tween.h"

using platform::BodyType;
using platform::RigidBody;
using platform::Vec2;

namespace {

// The one body a blast leaves alone.
constexpr char kSpared[] = "hero";
// The default catching zone lies this far below the canvas's bottom edge and
// is three canvases wide, for fragments flung sideways.
constexpr float kCatchZoneDrop = 150;
constexpr float kCatchZoneHeight = 100;

}  // namespace

// ---- DestroySplit ----

DestroySplit::DestroySplit(platform::Scene& scene, platform::PhysicsWorld& world, Vec2 size,
                           std::string name)
    : Element(scene, std::move(name)), body_(world, *this, {.type = BodyType::Static}) {
  setSize(size);
  body_.addBox(size, {.sensor = true});
  body_.setOnContact([](RigidBody& other) { other.element().destroy(); });
}

// ---- ExplosionForce ----

ExplosionForce::ExplosionForce(platform::Scene& scene,
                               std::shared_ptr<const platform::Picture> card,
                               platform::Random& random, platform::Audio& audio, Vec2 cardSize,
                               std::string name)
    : Element(scene, std::move(name)), random_(random), audio_(audio), world_(*this) {
  _broke = audio_.clip("break");
  card_ = &add<platform::Image>("card", std::move(card));
  if (cardSize.x > 0 && cardSize.y > 0) card_->setSize(cardSize);
  setSize(card_->size());
  after(kBreakDelaySeconds, [this] { breakCard(); }, platform::TimeKind::Real, "break");
}

ExplosionForce::~ExplosionForce() {
  // The fragments die after this (with the element's children): they must not call back.
  for (platform::Shard* fragment : fragments) fragment->setOnGone(nullptr);
  fragments.clear();
}

DestroySplit& ExplosionForce::addCatchZone(Vec2 worldCentre, Vec2 size) {
  DestroySplit& zone = add<DestroySplit>(world_, size);
  zone.setWorldPosition(worldCentre);
  return zone;
}

void ExplosionForce::breakCard() {
  if (broken_ || !card_) return;
  broken_ = true;
  platform::ShatterOptions options;
  options.pieces = kFragmentCount;
  fragments = platform::shatter(*card_, *this, world_, random_, options);
  // The image goes only after shatter() has used it, and nulling the pointer keeps cardImage()
  // from handing out a dying element.
  card_->destroy();
  card_ = nullptr;

  for (platform::Shard* fragment : fragments) {
    // A shard can go by fading out or by touching a catching zone, whichever comes first; both
    // ways end here, so the list keeps no dead pointer.
    fragment->setOnGone([this](platform::Shard& gone) { std::erase(fragments, &gone); });
    auto fade = platform::valueTween<float>(
        1, 0, [fragment](float opacity) { fragment->setOpacity(opacity); }, kFadeSeconds,
        platform::Ease::Linear);
    // The fade waits 0.9 s and lasts 0.8 s, so a shard not caught earlier is destroyed about 1.7 s
    // after the break.
    fade.delay = kFadeDelaySeconds;
    fade.onComplete = [fragment] { fragment->destroy(); };
    fragment->tween(std::move(fade));
  }
  audio_.play(_broke);
  world_.beforeNextStep([this] { push(); });
}

void ExplosionForce::push() {
  const Vec2 centre = platform::toMetres(worldPosition());
  for (RigidBody* body : world_.bodiesWithin(centre, radius)) {
    if (body->type() != BodyType::Dynamic || body->name() == kSpared) continue;
    const Vec2 away = body->position() - centre;
    const float distance = away.length();
    // Dividing by distance makes `away` a unit direction, hence the zero check for a body exactly
    // at the centre. With force 50 and radius 5, a body 2 m away gets 50 x (1 - 2/5) = 30.
    if (distance > 0) body->applyForce(away * (force * (1 - distance / radius) / distance));
    if (upliftModifer != 0) body->applyForce({0, force * (1 - upliftModifer / radius)});
  }
}

ExplosionForce& SpawnCardBreak(platform::Element& parent,
                               std::shared_ptr<const platform::Picture> card, Vec2 position,
                               platform::Random& random, platform::Audio& audio, bool sound,
                               Vec2 cardSize) {
  auto& effect = parent.add<ExplosionForce>(std::move(card), random, audio, cardSize);
  effect.setPosition(position);
  if (!sound) effect._broke = platform::kNoClip;
  const Vec2 canvas = platform::Scene::kCanvasSize;
  // The position must be set first, as the zone takes its x from it. Its centre is 150 below the
  // canvas and its height 100, so its top edge lies 100 below the canvas.
  effect.addCatchZone({effect.worldPosition().x, -canvas.y / 2 - kCatchZoneDrop},
                      {canvas.x * 3, kCatchZoneHeight});
  return effect;
}
