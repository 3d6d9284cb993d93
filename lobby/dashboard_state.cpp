// The lobby's part of the script runner's `state`.
#include "lobby/dashboard_state.h"

#include "lobby/dashboard.h"
#include "progression/spinner_script.h"
#include "progression/spinner_wheel.h"
#include "progression/timer_controller.h"
#include "services/advert.h"

// bonusStep comes from the timer, so it is written before the early return. The badge label keeps
// its old text while hidden, hence the check for active before parsing it; std::stoi would throw
// on text that is not a number.
platform::Json LobbyStateJson() {
  platform::Json lobby = platform::Json::object();
  auto* timer = TimerController::Inst;
  lobby["bonusStep"] = timer ? timer->_index : 0;
  auto* d = Dashboard::Inst;
  if (!d) return lobby;
  lobby["chipsText"] = d->ChipsText->text();
  lobby["bonusText"] = d->bonus_txt->text();
  lobby["bonusReady"] = d->isopen;
  const bool badge = d->questCountText->parent()->active();
  lobby["questBadge"] = badge ? std::stoi(d->questCountText->text()) : 0;
  lobby["levelText"] = d->levelText->text();
  lobby["progress"] = d->ProgressBar->fillAmount();
  return lobby;
}

// Either object may be missing on its own: the tests of s and w come first in each expression, so
// a missing one reads as false or 0.
platform::Json WheelStateJson() {
  platform::Json wheel = platform::Json::object();
  auto* s = SpinnerScript::Inst;
  auto* w = SpinWheel::Inst;
  wheel["open"] = s && s->isOpen();
  wheel["free"] = s && s->isFree;
  wheel["spinning"] = w && w->spinning();
  wheel["prize"] = w ? w->prizeValue : 0;
  wheel["index"] = w ? w->index : 0;
  return wheel;
}

platform::Json AdvertStateJson() {
  auto* ads = FacebookadsManager::Inst;
  return {{"loaded", ads && ads->isRewardVideoLoaded}, {"showing", ads && ads->showing()}};
}
