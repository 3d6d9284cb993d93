/*
 * Loads one video at a time as a delayed task and hands it to the screen through the present
 * callback. ShowRewardedVideo() uses up the loaded video, and OnClosed() starts the next load, so
 * the two alternate. isVideoCompleted carries the result from OnPlayedToEnd() to OnClosed(), where
 * the reward is decided.
 */
#include "services/advert.h"

#include <utility>

#include "platform/log.h"
#include "platform/network.h"
#include "state/gs.h"

FacebookadsManager* FacebookadsManager::Inst = nullptr;

namespace {
constexpr const char* kLoad = "LoadRewardedVideo";
}

FacebookadsManager::FacebookadsManager(platform::Scheduler& scheduler, platform::Log& log, platform::Network& network,
                                       AdvertSettings settings)
    : TaskOwner(scheduler), log_(log), network_(network), settings_(std::move(settings)) {
  Inst = this;
  BANNER_PLACEMENT_ID = settings_.bannerPlacementId;
  REWARDED_PLACEMENT_ID = settings_.rewardedPlacementId;
  LoadRewardedVideo();
}

FacebookadsManager::~FacebookadsManager() {
  // An instance created later may have taken over Inst; it stays registered then.
  if (Inst == this) Inst = nullptr;
}

bool FacebookadsManager::internetAvail() const { return network_.reachable(); }

void FacebookadsManager::LoadRewardedVideo() {
  // A new video replaces any earlier one, whose pending load is dropped.
  cancel(kLoad);
  ++rewardedVideoAd;
  isRewardVideoLoaded = false;
  // The outcome is fixed as the load starts: losing or regaining the network during the wait does
  // not change it.
  const bool fail = settings_.fails || !internetAvail();
  after(
      settings_.loadSeconds,
      [this, fail] { fail ? OnFailedToLoad(settings_.fails ? "no fill" : "network unreachable") : OnLoaded(); },
      platform::TimeKind::Real, kLoad);
}

void FacebookadsManager::ShowRewardedVideo() {
  if (!internetAvail()) return;
  if (!isRewardVideoLoaded) {
    LoadRewardedVideo();
    if (GS::Inst) GS::Inst->ShowToastMsg(kNotAvailable, 2);
    return;
  }
  // Cleared for each showing, as the flag still holds the previous video's result.
  isVideoCompleted = false;
  showing_ = true;
  if (present) present();
  isRewardVideoLoaded = false;
}

void FacebookadsManager::OnLoaded() {
  isRewardVideoLoaded = true;
  log_.info("rewarded video " + std::to_string(rewardedVideoAd) + " loaded");
}

void FacebookadsManager::OnFailedToLoad(const std::string& error) {
  log_.info("rewarded video failed to load: " + error);
}

void FacebookadsManager::OnPlayedToEnd() {
  isVideoCompleted = true;
  log_.info("rewarded video played to the end");
  if (onPlayedToEnd) onPlayedToEnd();
}

void FacebookadsManager::OnClosed() {
  showing_ = false;
  log_.info("rewarded video closed");
  // Playing to the end alone earns nothing here; the reward waits for the close, and a close
  // without completion skips it.
  if (isVideoCompleted && onRewarded) onRewarded();
  LoadRewardedVideo();
}

void FacebookadsManager::OnScreenDestroyedUnclosed() {
  showing_ = false;
  log_.info("rewarded video's screen destroyed before it was closed; no reward");
}

void FacebookadsManager::ShowBanner(AdPosition) {}

void FacebookadsManager::HideBanner() {}
