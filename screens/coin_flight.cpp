/*
 * Runs a number from an old amount to a new one while coins fly along a path, then removes itself.
 * The constructor starts both halves: a tween that feeds onCount and a sequence that launches the
 * coins one after another. Each coin carries its own tweens, and the end of its shrink takes it
 * out of inFlight_. finishIfDone is asked whenever a coin lands or the count ends, so whichever
 * half finishes last destroys the element.
 */
#include "screens/coin_flight.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/element_tweens.h"
#include "state/gs.h"

using platform::Vec2;

CoinFlight::CoinFlight(platform::Scene& scene, Setup setup) : Element(scene, "CoinFlight"), setup_(std::move(setup)) {
  setSize({0, 0});
  // launchCoin takes the first point and everything after it, so the path must never be empty.
  if (setup_.path.empty()) setup_.path.push_back({0, 0});
  // Shows the old amount at once, before the tween's first step.
  if (setup_.onCount) setup_.onCount(setup_.from);
  auto count = platform::valueTween<float>(
      0.0f, 1.0f,
      [this](float t) {
        if (setup_.onCount) setup_.onCount(CountValue(setup_.from, setup_.to, t));
      },
      kCountSeconds, platform::Ease::OutExpo);
  count.onComplete = [this] {
    counting_ = false;
    finishIfDone();
  };
  tween(count);
  start(CoinCollectAnimation());
}

int64_t CoinFlight::CountValue(int64_t from, int64_t to, float t) {
  if (t >= 1.0f) return to;
  if (t <= 0.0f) return from;
  // The span in long double keeps every 64-bit step exact enough; the ends are exact above.
  const long double span = static_cast<long double>(to) - static_cast<long double>(from);
  // From 1,000 to 2,000 at t = 0.25 this gives 1,250. The clamp uses the smaller and larger end,
  // so a falling count stays in range as well.
  const long double v = static_cast<long double>(from) + span * static_cast<long double>(t);
  const long double lo = static_cast<long double>(std::min(from, to));
  const long double hi = static_cast<long double>(std::max(from, to));
  return static_cast<int64_t>(std::clamp(v, lo, hi));
}

platform::Sequence CoinFlight::CoinCollectAnimation() {
  for (int counter = kCoins; counter > 0; --counter) {
    // The counter runs down to 1, which marks the last coin; only that one triggers onLastLanded.
    launchCoin(counter == 1);
    co_await platform::waitGame(kCoinGap);
  }
}

void CoinFlight::launchCoin(bool last) {
  GS& gs = *GS::Inst;
  platform::Element* coin = nullptr;
  if (gs.ChipsMc) {
    coin = &gs.ChipsMc(*this);
  } else {
    coin = &add<platform::Element>("ChipsMc");
  }
  ++made_;
  ++inFlight_;
  coin->setPosition(setup_.path.front());
  // With a single-point path this is empty and the coin has nowhere to move, yet it still shrinks
  // and lands.
  std::vector<Vec2> rest(setup_.path.begin() + 1, setup_.path.end());
  platform::movePath(*coin, std::move(rest), platform::over(kFlightSeconds));
  auto shrink = platform::over(kFlightSeconds);
  // Landing hangs on the shrink, which lasts as long as the move, so the coin is removed at the
  // end of its path.
  shrink.onComplete = [this, coin, last] { last ? FinishAnimLevel(*coin) : FinishAnim(*coin); };
  platform::scaleTo(*coin, {kLandedScale, kLandedScale}, shrink);
  auto turn = platform::over(kTurnSeconds, platform::Ease::InExpo);
  turn.onComplete = [this, coin] { FinishRotate(*coin); };
  platform::rotate3To(*coin, {0, kTurnDegrees, 0}, turn);
}

void CoinFlight::FinishRotate(platform::Element& coin) {
  platform::rotate3To(coin, {0, 0, 0}, platform::over(kTurnBackSeconds));
}

void CoinFlight::FinishAnim(platform::Element& coin) {
  coin.destroy();
  --inFlight_;
  finishIfDone();
}

void CoinFlight::FinishAnimLevel(platform::Element& coin) {
  FinishAnim(coin);
  // The callback is moved into a local first, so it stays alive even if it removes this flight. It
  // runs after the coin has been counted out, and no member is used afterwards.
  if (auto landed = std::move(setup_.onLastLanded)) landed();
}

void CoinFlight::finishIfDone() {
  // inFlight_ can drop to 0 between two launches, so made_ must also have reached kCoins. The
  // destroyed check prevents a second destroy.
  if (made_ == kCoins && inFlight_ == 0 && !counting_ && !destroyed()) destroy();
}
