#include "app/game_services.h"

#include "platform/platform.h"
#include "services/analytics.h"
#include "state/gs.h"

GameServices::GameServices(platform::Platform& platform, GS& gs)
    : analyticsService_(std::make_unique<analytics::LocalAnalytics>(platform.scheduler(), platform.log(),
                                                                    platform.clock(), platform.dataDir())),
      analytics_(std::make_unique<AnalyticsInit>(*analyticsService_, gs)) {}

GameServices::~GameServices() {
  analytics_.reset();
  analyticsService_.reset();
}
