// The phone services of the game, in their desktop form, made after GS and
// kept for the whole run: analytics (AnalyticsInit on the local analytics
// service). Destroyed before GS.
#pragma once

#include <memory>

namespace platform {
class Platform;
}
namespace analytics {
class LocalAnalytics;
}
class AnalyticsInit;
class GS;

class GameServices {
 public:
  GameServices(platform::Platform& platform, GS& gs);
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  analytics::LocalAnalytics& analyticsService() { return *analyticsService_; }
  AnalyticsInit& analytics() { return *analytics_; }

 private:
  std::unique_ptr<analytics::LocalAnalytics> analyticsService_;
  std::unique_ptr<AnalyticsInit> analytics_;
};
