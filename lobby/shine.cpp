#include "lobby/shine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "lobby/decoration_step.h"
#include "platform/scheduler.h"
#include "screens/ui_kit.h"

namespace {
constexpr const char* kSteps = "shineSteps";
constexpr const char* kFirstStep = "shineFirstStep";

// The first decoration step after game time t.
double stepAfter(double t) { return (std::floor(t / kDecorationStep + 1e-9) + 1) * kDecorationStep; }
}  // namespace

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
  // The start shows nothing yet (the band comes in see-through): it wakes
  // no frame. The sweep's first visible step does.
  setWakes(after(wait, [this] { StartAnim(); }, platform::TimeKind::Game, "StartAnim"), false);
  if (!stopShine) playFrom(scheduler().now(platform::TimeKind::Game) + wait);
}

void ShineAnimation::playFrom(double start) {
  const double now = scheduler().now(platform::TimeKind::Game);
  after(stepAfter(start) - now, [this] { play(); }, platform::TimeKind::Game, kFirstStep);
}

void ShineAnimation::StartAnim() {
  if (stopShine || !band_) {
    ShineAnimComplet();
    return;
  }
  playingSince_ = scheduler().now(platform::TimeKind::Game);
  if (!isPending(kFirstStep) && !isPending(kSteps)) playFrom(*playingSince_);
  ++sweeps_;
  // Its end changes nothing on screen by itself: the band leaves at the next step.
  setWakes(after(kSweepSeconds, [this] { ShineAnimComplet(); }, platform::TimeKind::Game, "ShineAnimComplet"), false);
}

void ShineAnimation::ShineAnimComplet() {
  playingSince_.reset();
  if (band_ && !isPending(kSteps)) band_->setActive(false);
  schedule(isSpeed ? 0.3 : 3.0, isSpeed ? 0.8 : 5.0);
}

void ShineAnimation::play() {
  showStep();
  if (playingSince_) everyStep(kDecorationStep, [this] { showStep(); }, platform::TimeKind::Game, kSteps);
}

void ShineAnimation::showStep() {
  if (!band_) return;
  if (!playingSince_) {
    band_->setActive(false);
    cancel(kSteps);
    return;
  }
  // The band crosses inside the element, fading in and out at its ends.
  const double since = scheduler().now(platform::TimeKind::Game) - *playingSince_;
  const auto t = static_cast<float>(std::clamp(since / kSweepSeconds, 0.0, 1.0));
  const float half = size().x / 2 - band_->size().x / 2 - 6;
  band_->setActive(true);
  band_->setPosition({-half + 2 * half * t, 0});
  band_->setOpacity(0.6f * std::sin(t * 3.14159265f));
}
