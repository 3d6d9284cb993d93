// The phone services of the game, in their desktop form, made after GS and
// kept for the whole run: analytics (AnalyticsInit on the local analytics
// service) and the games service (LeaderboardManager on the local games
// service, whose cloud folder is --cloud-dir or "cloud" in the per-user
// folder), and the camera and gallery (PictureSources, with the game's own
// picker where the desktop has no file chooser). Destroyed before GS.
#pragma once

#include <memory>

namespace platform {
class Platform;
class PictureSources;
}
namespace analytics {
class LocalAnalytics;
}
namespace games {
class LocalGamesService;
}
class AnalyticsInit;
class LeaderboardManager;
class GS;

class GameServices {
 public:
  GameServices(platform::Platform& platform, GS& gs);
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  AnalyticsInit& analytics() { return *analytics_; }
  games::LocalGamesService& gamesService() { return *gamesService_; }
  LeaderboardManager& leaderboard() { return *leaderboard_; }
  platform::PictureSources& pictureSources() { return *pictureSources_; }

 private:
  std::unique_ptr<analytics::LocalAnalytics> analyticsService_;
  std::unique_ptr<AnalyticsInit> analytics_;
  std::unique_ptr<games::LocalGamesService> gamesService_;
  std::unique_ptr<LeaderboardManager> leaderboard_;
  std::unique_ptr<platform::PictureSources> pictureSources_;
};
