#include "lobby/shine.h"

#include <cmath>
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
  s.band_ = &ui::MakePicture(s, "shineBand", "ui/shine", {target.size().y * 0.6f, target.size().y * 0.9f});
  s.band_->setActive(false);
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
  // The band crosses inside the element, fading in and out at its ends.
  const float half = size().x / 2 - band_->size().x / 2 - 6;
  band_->setActive(true);
  band_->setPosition({-half, 0});
  band_->setOpacity(0);
  auto sweep = platform::over(kSweepSeconds, platform::Ease::Linear);
  sweep.onStep = [this](float t) { band_->setOpacity(0.6f * std::sin(t * 3.14159265f)); };
  sweep.onComplete = [this] { ShineAnimComplet(); };
  platform::moveTo(*band_, {half, 0}, sweep);
  ++sweeps_;
}

void ShineAnimation::ShineAnimComplet() {
  if (band_) band_->setActive(false);
  schedule(isSpeed ? 0.3 : 3.0, isSpeed ? 0.8 : 5.0);
}
