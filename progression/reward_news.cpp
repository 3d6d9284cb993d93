/*
 * Keeps one weak reference to the current listeners, so announcements reach them only while the
 * handle from ListenToRewards is alive.
 */
#include "progression/reward_news.h"

#include <utility>

namespace {

std::weak_ptr<RewardListeners>& listening() {
  static std::weak_ptr<RewardListeners> listeners;
  return listeners;
}

}  // namespace

std::shared_ptr<void> ListenToRewards(RewardListeners listeners) {
  auto held = std::make_shared<RewardListeners>(std::move(listeners));
  listening() = held;
  return held;
}

bool RewardFlightsHeard() {
  auto l = listening().lock();
  return l && l->credited;
}

void AnnounceRewardCredited(RewardPath path, int64_t chips, int64_t from) {
  // The lock keeps the listeners alive during the call, even if the callback drops the handle.
  if (auto l = listening().lock(); l && l->credited) l->credited(path, chips, from);
}

void AnnounceRewardChanged() {
  if (auto l = listening().lock(); l && l->changed) l->changed();
}

void AnnounceQuestClaimed() {
  if (auto l = listening().lock(); l && l->questClaimed) l->questClaimed();
}
