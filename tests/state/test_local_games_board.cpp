// The desktop games service's leaderboard file: a report keeps every row of a
// board larger than the scores hand out, and the scores are the best of all.
#include <gtest/gtest.h>

#include "../platform/test_temp_folder.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "services/local_games_service.h"

namespace {

TEST(LocalGamesBoard, AReportKeepsEveryRowOfABoardOverTheListedBest) {
  platform::testing::TempFolder cloud;
  platform::Log log;
  log.setQuiet(true);
  platform::Scheduler scheduler;
  games::LocalGamesService service(scheduler, log, [&] { return cloud.path(); });
  auto settle = [&] {
    for (int i = 0; i < 30; ++i) scheduler.advance(1.0 / 60);
  };
  constexpr size_t kRows = games::LocalGamesService::kMaxBoardEntries + 2000;
  platform::Json scores = platform::Json::array();
  // File order is worst first: the best rows are the last ones.
  for (size_t i = 0; i < kRows; ++i)
    scores.push_back({{"playerId", "r" + std::to_string(i)}, {"name", "R"}, {"score", static_cast<int64_t>(i)}});
  const auto file = cloud.path() / "leaderboards" / "board.json";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(platform::writeFileAtomic(file, platform::toText(platform::Json{{"scores", scores}})));

  bool signedIn = false;
  service.authenticate([&](bool ok) { signedIn = ok; });
  settle();
  ASSERT_TRUE(signedIn);
  bool reported = false;
  service.reportScore("board", 5, [&](bool ok) { reported = ok; });
  settle();
  ASSERT_TRUE(reported);
  const auto written = platform::parseJson(*platform::readFile(file, 64 << 20));
  ASSERT_TRUE(written);
  EXPECT_EQ((*written)["scores"].size(), kRows + 1);

  std::vector<games::ScoreEntry> listed;
  service.loadScores("board", [&](bool, std::vector<games::ScoreEntry> entries) { listed = std::move(entries); });
  settle();
  ASSERT_EQ(listed.size(), games::LocalGamesService::kMaxBoardEntries);
  EXPECT_EQ(listed.front().score, static_cast<int64_t>(kRows - 1));
  EXPECT_EQ(listed.front().rank, 1);
}

}  // namespace
