/*
 * Runs one rewarded video at a time through request, load, show and close, then requests the next.
 * Each request is a delayed task under the shared key kLoad that ends, unless cancelled, in
 * OnLoaded or OnFailedToLoad. ShowRewardedVideo goes on to present only when the loaded flag is
 * set.
 */
#include "services/advert.h"

#include <utility>

#include "platform/log.h"

FacebookadsManager* FacebookadsManager::Inst = nullptr;

namespace {
constexpr const char* kLoad = "LoadRewardedVideo";
}

// The base is initialised before host_, so host.scheduler is read before host is moved from.
FacebookadsManager::FacebookadsManager(ServiceHost host, AdvertSettings settings)
    : TaskOwner(host.scheduler), host_(std::move(host)), settings_(std::move(settings)) {
  Inst = this;
  BANNER_PLACEMENT_ID = settings_.bannerPlacementId;
  REWARDED_PLACEMENT_ID = settings_.rewardedPlacementId;
  LoadRewardedVideo();
}

FacebookadsManager::~FacebookadsManager() {
  if (Inst == this) Inst = nullptr;
}

bool FacebookadsManager::internetAvail() const { return host_.online(); }

void FacebookadsManager::LoadRewardedVideo() {
  // A new video replaces any earlier one, whose pending load is dropped.
  cancel(kLoad);
  ++rewardedVideoAd;
  isRewardVideoLoaded = false;
  // Decided when the load is requested: a network lost during the wait does not turn this load
  // into a failure.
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
    if (host_.toast) host_.toast(kNotAvailable, 2);
    return;
  }
  // Cleared for this showing, so an earlier completed video cannot earn a reward in OnClosed.
  isVideoCompleted = false;
  showing_ = true;
  if (present) present();
  isRewardVideoLoaded = false;
}

void FacebookadsManager::OnLoaded() {
  isRewardVideoLoaded = true;
  host_.log.info("rewarded video " + std::to_string(rewardedVideoAd) + " loaded");
}

void FacebookadsManager::OnFailedToLoad(const std::string& error) {
  host_.log.info("rewarded video failed to load: " + error);
}

void FacebookadsManager::OnPlayedToEnd() {
  isVideoCompleted = true;
  host_.log.info("rewarded video played to the end");
  if (onPlayedToEnd) onPlayedToEnd();
}

void FacebookadsManager::OnClosed() {
  showing_ = false;
  host_.log.info("rewarded video closed");
  if (isVideoCompleted && onRewarded) onRewarded();
  LoadRewardedVideo();
}

void FacebookadsManager::OnScreenDestroyedUnclosed() {
  // No load starts here, so the next ShowRewardedVideo finds nothing loaded and requests one.
  showing_ = false;
  host_.log.info("rewarded video's screen destroyed before it was closed; no reward");
}

void FacebookadsManager::ShowBanner(AdPosition) {}

void FacebookadsManager::HideBanner() {}
