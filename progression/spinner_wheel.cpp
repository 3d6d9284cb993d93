#include "progression/spinner_wheel.h"

#include <cmath>

#include "platform/random.h"
#include "platform/scheduler.h"
#include "progression/spinner_prizes.h"
#include "progression/spinner_script.h"
#include "progression/spinner_wheel_rotor.h"
#include "progression/timer_controller.h"
#include "screens/ui_kit.h"
#include "state/gs.h"
#include "platform/prefs.h"

namespace pal = ui::palette;

SpinWheel* SpinWheel::Inst = nullptr;

namespace {
// From this turn between two frames the rotor is drawn as a disc of
// triangles (see SpinRotor); slower, as a smoothly turned picture.
constexpr float kFastDegreesAFrame = 2;
}  // namespace

namespace spinner {

// fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330. A
// tiny negative angle plus 360 can round to exactly 360 in float; that case returns 0 to keep the
// result below 360.
float NormaliseAngle(float degrees) {
  float z = std::fmod(degrees, 360.0f);
  if (z < 0) z += 360.0f;
  return z >= 360.0f ? 0.0f : z;
}

// Expects an angle in [0, 360). Sector 0 is the fall-through because it straddles the top: 338 up
// to 360 and 0 up to 24. Multiples of 45 lie well inside their bands, such as 135 within 114 to
// 157 for sector 3.
int32_t SectorOfAngle(float z) {
  if (z >= 24 && z < 68) return 1;
  if (z >= 68 && z < 114) return 2;
  if (z >= 114 && z < 157) return 3;
  if (z >= 157 && z < 202) return 4;
  if (z >= 202 && z < 247) return 5;
  if (z >= 247 && z < 292) return 6;
  if (z >= 292 && z < 338) return 7;
  return 0;
}

}  // namespace spinner

SpinWheel::SpinWheel(platform::Scene& scene)
    : Element(scene, "SpinWheel"),
      WeelPrize(spinner::kWheelPrize.begin(), spinner::kWheelPrize.end()),
      DailyPrize(spinner::kDailyPrize.begin(), spinner::kDailyPrize.end()),
      animationCurve(spinner::SpinCurve()),
      speed(spinner::kSpeed) {
  Inst = this;
  setSize({kDiameter, kDiameter});
  rotor_ = &add<SpinRotor>("rotor", ui::UiPicture(*this, "ui/wheel_rotor"));
  rotor_->setSize({kDiameter, kDiameter});
  // Sector k sits k x 45 degrees clockwise from the top, its number reading outwards.
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 45.0f;
    const float rad = a * 3.14159265f / 180.0f;
    auto& label = ui::MakeLabel(*rotor_, "", 26, pal::kWhite, true, true);
    label.setName("prize" + std::to_string(k));
    label.setSize({120, 34});
    const float r = kDiameter * 0.33f;
    // Sine for x and cosine for y measure the angle clockwise from the top, so k = 2 lands at the
    // right-hand side.
    label.setPosition({r * std::sin(rad), r * std::cos(rad)});
    label.setRotation(-a);
    labels_.push_back(&label);
  }
  ShowPrizes(true);
}

SpinWheel::~SpinWheel() {
  if (Inst == this) Inst = nullptr;
}

void SpinWheel::ShowPrizes(bool daily) {
  const auto& list = daily ? DailyPrize : WeelPrize;
  for (size_t k = 0; k < labels_.size() && k < list.size(); ++k) labels_[k]->setText(GS::FormatNumber(list[k]));
}

void SpinWheel::OnSpinBtnClick() {
  if (spinning_) return;
  auto* script = SpinnerScript::Inst;
  if (script) script->closeButtonDisplay(false);
  isFree = TimerController::Inst && TimerController::Inst->isAbleToCollect();
  // A copy, so the payout uses the list chosen at the click even if the calendar day changes
  // during the spin.
  prize = isFree ? DailyPrize : WeelPrize;
  ShowPrizes(isFree);
  anglePerItem = static_cast<float>(360 / static_cast<int32_t>(prize.size()));
  if (script) script->setSpinButtonsInteractable(false);
  auto& random = GS::Inst->host().random;
  randomTime = random.intRange(20, 25);
  drawnSector = random.intRange(0, static_cast<int32_t>(prize.size()));
  spinning_ = true;
  // With randomTime 20 and sector 3 the spin lasts 80 units and aims at 3 x 45 + 7200 = 7335
  // degrees, which reads back as 135.
  start(SpinTheWheel(static_cast<float>(randomTime * 4),
                     anglePerItem * static_cast<float>(drawnSector) + static_cast<float>(randomTime) * 360.0f),
        "SpinTheWheel");
}

platform::Sequence SpinWheel::SpinTheWheel(float time, float maxAngle) {
  auto& clock = scheduler();
  float t = 0;
  double last = clock.now(platform::TimeKind::Game);
  float angle = rotor_->rotation();
  while (t < time) {
    // The angle is absolute, so spins do not add up; `angle` only serves to measure the turn since
    // the last frame.
    const float next = animationCurve.evaluate(t / time) * maxAngle;
    setFast(std::fabs(next - angle) >= kFastDegreesAFrame);
    angle = next;
    rotor_->setRotation(angle);
    co_await platform::nextFrame();
    const double now = clock.now(platform::TimeKind::Game);
    t += static_cast<float>(now - last) * speed;
    last = now;
  }
  setFast(false);
  payPrize();
}

void SpinWheel::setFast(bool fast) {
  if (fast == rotor_->fast()) return;
  rotor_->setFast(fast);
  // A turned copy each for the shadow, the outline and the text: at this
  // speed the numbers are a blur and their soft shadow shows nowhere.
  for (auto* label : labels_) label->setShadow(fast ? platform::Color{0, 0, 0, 0} : pal::kShadow);
}

int32_t SpinWheel::GetIndexBaseZAngle(float _zVal) {
  index = spinner::SectorOfAngle(_zVal);
  return index;
}

void SpinWheel::payPrize() {
  GS& gs = *GS::Inst;
  const float z = spinner::NormaliseAngle(rotor_->rotation());
  prizeValue = prize[static_cast<size_t>(GetIndexBaseZAngle(z))];
  // In the balance and on disk now, the day's free spin used up in the same
  // save; the coins that follow only show it.
  auto& prefs = gs.host().prefs;
  const bool hadDay = prefs.hasKey(TimerController::kLaunchDate);
  const std::string dayBefore = prefs.getString(TimerController::kLaunchDate);
  if (isFree && TimerController::Inst) prefs.setString(TimerController::kLaunchDate, TimerController::Inst->NowText());
  if (gs.wallet().change(prizeValue, ChipReason::Spin)) {
    gs.PlaySFX(2);
    gs.ShowToastMsg(std::to_string(prizeValue) + " added to your account.", 3);
  } else {
    // Not saved: no prize, and the free spin is still the day's.
    prizeValue = 0;
    if (hadDay) {
      prefs.setString(TimerController::kLaunchDate, dayBefore);
    } else {
      prefs.deleteKey(TimerController::kLaunchDate);
    }
  }
  CompleteSpin();
}

// spinning_ is cleared before the screen is told, so the wheel already accepts a spin when the
// script takes over.
void SpinWheel::CompleteSpin() {
  spinning_ = false;
  if (SpinnerScript::Inst) {
    SpinnerScript::Inst->setSpinButtonsInteractable(true);
    SpinnerScript::Inst->CompleteSpin();
  }
}
