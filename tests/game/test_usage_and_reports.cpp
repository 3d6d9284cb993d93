// What the outside services hear of a played sequence, signed in to the games
// service: the analytics events (with their parameters) and the leaderboard
// reports (with the name they go under), in order, for a wheel spin through
// the advert, a quick-play match and a purchase. Moving who sends them (the
// wallet's listeners, the lobby's refresh) must leave this list as it is.
#include <fstream>

#include "app/game_services.h"
#include "game_harness.h"
#include "services/local_analytics.h"
#include "services/local_games_service.h"

namespace {

class UsageAndReports : public GameHarness {
 protected:
  std::vector<std::string> analyticsLines() {
    std::vector<std::string> lines;
    std::ifstream in(data.path() / analytics::LocalAnalytics::kFileName);
    std::string text;
    while (std::getline(in, text)) {
      auto json = platform::parseJson(text);
      if (!json) continue;
      std::string line = (*json)["name"].get<std::string>();
      if (json->contains("parameters")) line += " " + platform::toText((*json)["parameters"]);
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> reports;
};

TEST_F(UsageAndReports, AWheelSpinAMatchAndAPurchaseSendTheSameEventsAndReports) {
  startInLobby({.online = true, .signInPrompt = true});
  app->services().gamesService().setOnReport([this](const std::string& board, const std::string& name, int64_t score) {
    reports.push_back(board + " " + name + " " + std::to_string(score));
  });
  run("wait 0.6\ntap gsign\nwait 1.5");
  ASSERT_TRUE(state()["cloud"]["signedIn"]);
  // The wheel: a video spin through the advert, then its collect.
  run("tap wheel\nwait 1\ntap videoSpin\nwait 0.5\ntap watch\nwait 6\ntap close\nwait 8\ntap collect\nwait 3");
  // A quick-play match, back to the lobby.
  run("tap playNow\nuntil-screen Playing 10\nplay-to-end 600\nwait 3\ntap lobby\nuntil-screen Dashboard 10\nwait 2");
  // Pack 3 from the chip store.
  run("tap chipsStore\nwait 0.6\ntap pack3\nwait 0.4\ntap confirm\nuntil Congratulations 5\ntap ok\nwait 1");

  // As the lobby's refresh reported them before the leaderboard heard the wallet: the sign-in,
  // the wheel's 1,000, the match's boot (a lost match: no payout), the purchase's 150,000.
  EXPECT_EQ(reports, (std::vector<std::string>{"thola_chips Guest 100000", "thola_chips Guest 101000",
                                               "thola_chips Guest 81000", "thola_chips Guest 231000"}));
  EXPECT_EQ(analyticsLines(), (std::vector<std::string>{"Classic_4 {}", "chipsStore {}"}));
}

}  // namespace
