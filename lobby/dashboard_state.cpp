// The lobby's part of the script runner's `state`.
#include "lobby/dashboard_state.h"

#include "lobby/dashboard.h"
#include "progression/timer_controller.h"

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
