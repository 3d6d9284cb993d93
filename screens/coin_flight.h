// One burst of flying coins: 14 coins made 0.1 s apart (game time) at the
// first point of a path, each moving along the whole path in 2 s (ease-out
// expo), shrinking to half size in 2 s and turning to 80 degrees about the
// vertical axis in 0.4 s (ease-in expo) and back in 0.8 s. A coin is
// destroyed when it lands; the last one also runs `onLastLanded`, and then
// the flight removes itself.
//
// The count-up runs beside it: `onCount` gets whole 64-bit values from `from`
// to `to` over 2 s (ease-out expo), the last one exactly `to`, so a counter
// never shows a rounded balance.
//
// The flight is an element: everything it runs (the coin sequence, the
// count-up, every coin's tweens) belongs to it and its coins, so destroying
// its parent mid-flight stops all of it with nothing left behind. The chips
// themselves are credited by the caller before the flight starts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/element.h"
#include "platform/math.h"

class CoinFlight : public platform::Element {
 public:
  static constexpr int kCoins = 14;
  static constexpr double kCoinGap = 0.1;
  static constexpr double kFlightSeconds = 2.0;
  static constexpr double kCountSeconds = 2.0;
  static constexpr float kLandedScale = 0.5f;
  static constexpr float kTurnDegrees = 80;
  static constexpr double kTurnSeconds = 0.4;
  static constexpr double kTurnBackSeconds = 0.8;

  struct Setup {
    std::vector<platform::Vec2> path;  // in the parent's space; at least one point
    int64_t from = 0;
    int64_t to = 0;
    std::function<void(int64_t)> onCount;  // may be empty
    std::function<void()> onLastLanded;    // may be empty
  };

  CoinFlight(platform::Scene& scene, Setup setup);

  // The value shown at eased progress t in [0, 1]: exact at both ends, 64-bit in between.
  static int64_t CountValue(int64_t from, int64_t to, float t);

  int coinsMade() const { return made_; }

 private:
  platform::Sequence CoinCollectAnimation();
  void launchCoin(bool last);
  void FinishRotate(platform::Element& coin);
  void FinishAnim(platform::Element& coin);
  void FinishAnimLevel(platform::Element& coin);
  void finishIfDone();

  Setup setup_;
  int made_ = 0;
  int inFlight_ = 0;
  bool counting_ = true;
};
