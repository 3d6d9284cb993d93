// Analytics in the running game: the lobby's buttons and the table kinds
// reach analytics.jsonl and the script's `state`, in order; offline nothing does.
#include <fstream>

#include "game_harness.h"
#include "services/local_analytics.h"

namespace {

class GameAnalytics : public GameHarness {};

std::vector<std::string> namesInFile(const std::filesystem::path& file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) names.push_back(platform::parseJson(text).value()["name"].get<std::string>());
  return names;
}

TEST_F(GameAnalytics, LobbyButtonsAndTheTableKindAreSentInOrder) {
  startInLobby({.online = true});
  run("tap settings\nwait 0.6\ntap back\nwait 0.6\ntap rateUs\ntap playNow\nuntil-screen Playing 10");
  const std::vector<std::string> expected = {"settings", "rateUs", "Classic_4"};
  EXPECT_EQ(state()["analytics"], platform::Json(expected));
  EXPECT_EQ(namesInFile(data.path() / analytics::LocalAnalytics::kFileName), expected);
}

TEST_F(GameAnalytics, OfflineNothingIsSent) {
  startInLobby();
  run("tap rateUs");
  EXPECT_EQ(state()["analytics"], platform::Json::array());
  EXPECT_FALSE(std::filesystem::exists(data.path() / analytics::LocalAnalytics::kFileName));
}

}  // namespace
