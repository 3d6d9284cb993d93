#include "lobby/shine.h"

#include <functional>
#include <string>

#include "platform/element_tweens.h"
#include "screens/ui_kit.h"

ShineAnimation& ShineAnimation::Attach(platform::Element& target, bool isSpeed) {
  auto& s = target.add<ShineAnimation>();
  // Decoration draws from its own generator, so it never shifts a seeded deal.
  s.random_.reseed(std::hash<std::string>{}(target.name()));
  s.setSize(target.size());
  s.isSpeed = isSpeed;
  s.band_ = &ui::MakePicture(s, "shineBand", "ui/shine", {target.size().y * 0.45f, target.size().y * 1.6f});
  s.band_->setRotation(-20);
  s.band_->setActive(false);
  s.band_->setOpacity(0.55f);
  // The player starts disabled; the first sweep comes after a random pause.
  s.schedule(isSpeed ? 0.3 : 2.0, isSpeed ? 0.8 : 5.0);
  return s;
}

ShineAnimation::ShineAnimation(platform::Scene& scene) : Element(scene, "ShineAnimation") {}

void ShineAnimation::schedule(double lo, double hi) {
  const double wait = random_.range(static_cast<float>(lo), static_cast<float>(hi));
  after(wait, [this] { StartAnim(); }, platform::TimeKind::Game, "StartAnim");
}

void ShineAnimation::StartAnim() {
  if (stopShine || !band_) {
    ShineAnimComplet();
    return;
  }
  const float half = size().x / 2 + band_->size().x;
  band_->setActive(true);
  band_->setPosition({-half, 0});
  auto sweep = platform::over(kSweepSeconds, platform::Ease::Linear);
  sweep.onComplete = [this] { ShineAnimComplet(); };
  platform::moveTo(*band_, {half, 0}, sweep);
  ++sweeps_;
}

void ShineAnimation::ShineAnimComplet() {
  if (band_) band_->setActive(false);
  schedule(isSpeed ? 0.3 : 3.0, isSpeed ? 0.8 : 5.0);
}
