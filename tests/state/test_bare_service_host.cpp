// Services on a host that offers none of the game's optional calls (no toast,
// no sound, no lobby to refresh, no usage events, no screen scale): each
// service's own work still runs, and the calls it would make are skipped
// rather than thrown at an empty function.
#include <gtest/gtest.h>

#include "app/service_host_of.h"
#include "gs_fixture.h"
#include "services/advert.h"
#include "services/analytics.h"
#include "services/leaderboard_manager.h"
#include "services/local_analytics.h"
#include "services/local_games_service.h"

namespace {

class BareServiceHost : public GSFixture {
 protected:
  ServiceHost bareHost(GS& g) {
    ServiceHost host = ServiceHostOf(g);
    host.restageSave = {};
    host.profileChanged = {};
    host.toast = {};
    host.playSound = {};
    host.pixelsPerUnit = {};
    host.listenUsageEvents = {};
    return host;
  }
};

TEST_F(BareServiceHost, EachServiceDoesItsWorkAndSkipsTheCallsItHasNot) {
  GS& g = start();
  network.setOffline(false);
  network.assumeReachable(true);

  // The advert: asked to show before a video loaded, it loads one (the toast is skipped).
  FacebookadsManager ads(bareHost(g), AdvertSettings{});
  EXPECT_NO_THROW(ads.ShowRewardedVideo());
  EXPECT_FALSE(ads.isRewardVideoLoaded);
  runReal(2);
  EXPECT_TRUE(ads.isRewardVideoLoaded);

  // Analytics: no usage events reach it, and an event handed to it straight is still sent.
  analytics::LocalAnalytics service(scheduler, log, clock, data.path());
  AnalyticsInit analytics(service, bareHost(g));
  runReal(0.2);
  g.FabricCustomeEvents("profile");
  EXPECT_TRUE(analytics.sentEvents().empty());
  analytics.CustomeEvents("share", platform::Json::object());
  EXPECT_EQ(analytics.sentEvents(), std::vector<std::string>{"share"});

  // The games service missing: the sign-in stores playgames = 0 (its toast skipped); a chip
  // change it hears while signed out reports nothing.
  games::LocalGamesService games(scheduler, log, [this] { return data.path() / "cloud"; });
  games.setInstalled(false);
  LeaderboardManager board(games, bareHost(g), "board");
  EXPECT_NO_THROW(board.AuthenticateGplusService());
  EXPECT_EQ(prefs->getInt("playgames", -1), 0);
  int reports = 0;
  games.setOnReport([&](const std::string&, const std::string&, int64_t) { ++reports; });
  EXPECT_TRUE(g.wallet().change(10, ChipReason::Spin));
  EXPECT_EQ(reports, 0);
}

}  // namespace
