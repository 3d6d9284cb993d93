// The bonus wheel's rotor (SpinWheel): eight sectors with their prize numbers.
// A spin draws randomTime (whole turns, 20..24) and a sector d, and turns the
// rotor along the curve to anglePerItem x d + randomTime x 360 degrees over
// randomTime x 4 spin-time units at `speed` units a second. Where it stops,
// read back into [0, 360), names the prize through the sector table
// (GetIndexBaseZAngle): the prize is whatever sector the wheel actually shows.
// The prize is in the balance and saved the moment the wheel stops.
// A spin asked for while one runs is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ease.h"
#include "platform/element.h"
#include "platform/text.h"
#include "progression/spinner_wheel_rotor.h"

class SpinWheel : public platform::Element {
 public:
  static SpinWheel* Inst;
  static constexpr float kDiameter = 380;

  explicit SpinWheel(platform::Scene& scene);
  ~SpinWheel() override;

  void OnSpinBtnClick();
  int32_t GetIndexBaseZAngle(float _zVal);
  void CompleteSpin();
  // Shows the prizes of the daily or the video list on the sectors.
  void ShowPrizes(bool daily);

  bool spinning() const { return spinning_; }
  SpinRotor* rotor() const { return rotor_; }

  std::vector<int32_t> WeelPrize;
  std::vector<int32_t> DailyPrize;
  platform::AnimationCurve animationCurve;
  float speed;
  float anglePerItem = 45;
  int32_t randomTime = 0;
  int32_t prizeValue = 0;
  std::vector<int32_t> prize;
  bool isFree = false;
  int32_t index = 0;
  int32_t drawnSector = 0;  // d of the last spin

 private:
  platform::Sequence SpinTheWheel(float time, float maxAngle);
  void payPrize();
  // Fast: the rotor drawn as a disc of triangles, its numbers without shadow.
  void setFast(bool fast);

  SpinRotor* rotor_ = nullptr;
  std::vector<platform::Text*> labels_;
  bool spinning_ = false;
};
