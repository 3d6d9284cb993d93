// Replays: a finished match is kept in replays/ and `thola replay` plays it
// again through the rules to the same result; only the newest 50 stay; a file
// that is not a replay is refused with exit 2 and skipped by the game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/replay_command.h"
#include "cards/replay.h"
#include "cards/sim_trace.h"
#include "cards/simulator.h"
#include "lobby/statistics_ui.h"
#include "match_harness.h"
#include "platform/log.h"
#include "state/replay_files.h"

namespace {

int RunReplay(const std::filesystem::path& file, std::string& out, std::string& err) {
  std::ostringstream o, e;
  const int code = RunReplayCommand({file.string()}, o, e);
  out = o.str();
  err = e.str();
  return code;
}

// A robot-only match of the simulator as the game would keep it.
nlohmann::ordered_json SimulatedReplay(uint64_t seed) {
  rules::Simulator simulator(4, Varient::Classic, seed);
  rules::MatchTraceRecorder trace(4, Varient::Classic);
  simulator.PlayMatch(&trace);
  return rules::MakeReplay(trace.lastMatch(), seed, 100);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class Replays : public MatchHarness {};

TEST_F(Replays, AFinishedMatchLeavesAReplayTheRulesPlayToTheSameResult) {
  startMatch(4, Varient::Pro, 100, 5);
  ASSERT_TRUE(playToEnd());
  const auto files = replays::ReplayFiles(data.path());
  ASSERT_EQ(files.size(), 1u);
  std::string out, err;
  ASSERT_EQ(RunReplay(files[0], out, err), 0) << err;
  std::ostringstream finish;
  for (size_t row = 0; row < match().WinnerData().size(); ++row) {
    const int32_t seat = match().WinnerData()[row];
    finish << (row ? ", " : " ") << "seat " << seat << (seat == 0 ? " (you)" : "");
  }
  EXPECT_NE(out.find("finishing order:" + finish.str() + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("4-seat Pro"), std::string::npos) << out;
  const auto listed = replays::ListReplays(data.path());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].result.finish, match().WinnerData());
}

TEST_F(Replays, TheStatisticsScreenListsThemNewestFirstSkippingADamagedOne) {
  startInLobby();
  run("tap statistics\nwait 0.7\ntap replays\nwait 0.7\nexpect-text No replays yet: every finished match is kept here.");
  run("tap ok\nwait 0.6");
  auto older = SimulatedReplay(3);
  older["mode"] = "Classic";
  ASSERT_TRUE(replays::KeepReplay(data.path(), older));
  auto newer = SimulatedReplay(3);
  newer["mode"] = "Classic";
  newer["tricks"] = nlohmann::ordered_json::array();  // damaged: skipped
  ASSERT_TRUE(replays::KeepReplay(data.path(), newer));
  rules::Simulator simulator(3, Varient::Pro, 9);
  rules::MatchTraceRecorder trace(3, Varient::Pro);
  const auto played = simulator.PlayMatch(&trace);
  ASSERT_TRUE(replays::KeepReplay(data.path(), rules::MakeReplay(trace.lastMatch(), 9, 100)));
  const std::string text = StatisticsUI::ReplaysText();
  const auto pro = text.find("Pro 3 seats: you ");
  const auto classic = text.find("Classic 4 seats: you ");
  ASSERT_NE(pro, std::string::npos) << text;
  ASSERT_NE(classic, std::string::npos) << text;
  EXPECT_LT(pro, classic) << "newest first: " << text;
  EXPECT_NE(text.find(std::to_string(played.tricks) + " tricks"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  run("tap replays\nwait 0.7\nexpect-text Pro 3 seats");
}

TEST(ReplayFiles, TheFiftyFirstDropsTheOldest) {
  platform::testing::TempFolder data;
  const auto replay = SimulatedReplay(7);
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(replays::KeepReplay(data.path(), replay));
  const auto files = replays::ReplayFiles(data.path());
  ASSERT_EQ(files.size(), replays::kReplaysKept);
  EXPECT_EQ(files.front().filename(), "replay-000002.json");
  EXPECT_EQ(files.back().filename(), "replay-000051.json");
  const auto listed = replays::ListReplays(data.path());
  ASSERT_EQ(listed.size(), replays::kReplaysKept);
  EXPECT_EQ(listed.front().path.filename(), "replay-000051.json") << "newest first";
}

TEST(ReplayFiles, WhatIsNotAReplayIsRefusedAndSkipped) {
  platform::testing::TempFolder data;
  ASSERT_TRUE(replays::KeepReplay(data.path(), SimulatedReplay(3)));
  const std::string good = SimulatedReplay(3).dump();
  // Two throws swapped: the rules refuse the first of them.
  auto cheated = SimulatedReplay(3);
  std::swap(cheated["plays"][3], cheated["plays"][4]);
  auto wrongEnd = SimulatedReplay(3);
  wrongEnd["loser"] = wrongEnd["finish"][0];
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"foreign JSON", R"({"statistics": {"matches": 3}})"},
      {"bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"out of turn", cheated.dump()},
      {"another ending", wrongEnd.dump()},
      {"empty", ""},
  };
  int number = 2;
  for (const auto& [name, text] : cases) {
    char file[64];
    std::snprintf(file, sizeof file, "replay-%06d.json", number++);
    const auto path = replays::ReplaysFolder(data.path()) / file;
    WriteText(path, text);
    std::string out, err;
    EXPECT_EQ(RunReplay(path, out, err), 2) << name;
    EXPECT_NE(err.find("is not a replay"), std::string::npos) << name << ": " << err;
    EXPECT_TRUE(out.empty()) << name;
  }
  std::string out, err;
  EXPECT_EQ(RunReplay(data.path() / "missing.json", out, err), 2);
  EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

  platform::Log log;
  log.setQuiet(true);
  const auto listed = replays::ListReplays(data.path(), &log);
  ASSERT_EQ(listed.size(), 1u) << "only the good replay is listed";
  EXPECT_EQ(listed[0].path.filename(), "replay-000001.json");
  for (int n = 2; n < number; ++n) {
    char file[64];
    std::snprintf(file, sizeof file, "skipping the replay replay-%06d.json", n);
    EXPECT_TRUE(log.contains(file)) << file;
  }
  // The next match still gets its replay after the damaged ones.
  EXPECT_TRUE(replays::KeepReplay(data.path(), SimulatedReplay(4)));
  EXPECT_EQ(replays::ReplayFiles(data.path()).back().filename(), "replay-000008.json");
}

}  // namespace
