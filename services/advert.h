// The rewarded-video service (FacebookadsManager): keeps one video loaded and
// shows it when the bonus wheel's "Get Free Spin" alert asks. A desktop has no
// ad network, so the provider is local: a requested video "loads" after
// GameConfig.advertLoadSeconds, or fails to load when the network is
// unreachable or GameConfig.advertFails is set; showing it puts the game's own
// full-screen advert up (screens/advert_view), which reports played-to-the-end
// when its countdown runs out and closed when the player closes it, in that order.
//
//   ShowRewardedVideo: no network -> nothing; nothing loaded -> a new load and
//   the toast "Ad is not available now, please wait.."; otherwise the video
//   shows and the loaded flag clears.
//   Played to the end -> isVideoCompleted and onPlayedToEnd (the watch-video
//   quest). Closed -> onRewarded when it was completed (the free spin), then a
//   new load. A failed load waits for the next show request. An advert whose
//   screen goes away without being closed gives nothing.
// Banners show nothing (ShowBanner, HideBanner). One instance for the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/task_owner.h"
#include "services/service_host.h"

enum class AdPosition { Top, Bottom };

struct AdvertSettings {
  double loadSeconds = 1.5;
  double playSeconds = 5.0;
  bool fails = false;
  std::string bannerPlacementId;
  std::string rewardedPlacementId;
};

class FacebookadsManager : public platform::TaskOwner {
 public:
  static FacebookadsManager* Inst;
  static constexpr const char* kNotAvailable = "Ad is not available now, please wait..";

  FacebookadsManager(ServiceHost host, AdvertSettings settings);
  ~FacebookadsManager() override;

  void LoadRewardedVideo();
  void ShowRewardedVideo();
  bool internetAvail() const;
  void ShowBanner(AdPosition position);
  void HideBanner();

  // The provider's events (the advert view reports the last three).
  void OnLoaded();
  void OnFailedToLoad(const std::string& error);
  void OnPlayedToEnd();
  void OnClosed();
  void OnScreenDestroyedUnclosed();

  const AdvertSettings& settings() const { return settings_; }
  bool showing() const { return showing_; }

  std::string BANNER_PLACEMENT_ID;
  std::string REWARDED_PLACEMENT_ID;
  bool isTesting = false;
  int64_t rewardedVideoAd = 0;  // the video being loaded or shown (0: none yet)
  bool isRewardVideoLoaded = false;
  bool isVideoCompleted = false;

  // Set by the app: put the advert on screen; the watch-video quest; the free spin.
  std::function<void()> present;
  std::function<void()> onPlayedToEnd;
  std::function<void()> onRewarded;

 private:
  ServiceHost host_;
  AdvertSettings settings_;
  bool showing_ = false;
};
