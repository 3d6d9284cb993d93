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
#include "lobby/replay_viewer.h"
#include "match_harness.h"
#include "platform/log.h"
#include "state/replay_files.h"

namespace {

// Runs the command in this process with the file as its one argument. Both strings are overwritten
// on each call, so a caller can reuse them in a loop; the return value is the command's exit code.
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
  // The recorder gets the same seat count and mode as the simulator, and its last match exists
  // only once PlayMatch has run with it.
  rules::MatchTraceRecorder trace(4, Varient::Classic);
  simulator.PlayMatch(&trace);
  // The seed stored here can be read back from the file, so a test can tell which match it holds;
  // the last argument is the boot the list shows.
  return rules::MakeReplay(trace.lastMatch(), seed, 100);
}

// Replaces what the file held. Binary mode keeps line-end bytes as given, and the temporary stream
// closes at the end of the statement, so the file is complete on return.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class Replays : public MatchHarness {};

TEST_F(Replays, AFinishedMatchLeavesAReplayTheRulesPlayToTheSameResult) {
  startMatch(4, Varient::Pro, 100, 5);
  ASSERT_TRUE(playToEnd());
  const auto files = replays::ReplayFiles(data.path());
  // Asserted rather than expected, because the next step indexes the first file.
  ASSERT_EQ(files.size(), 1u);
  std::string out, err;
  ASSERT_EQ(RunReplay(files[0], out, err), 0) << err;
  std::ostringstream finish;
  // Builds the expected line from the live match: an order of 2, 0, 1, 3 gives " seat 2, seat 0
  // (you), seat 1, seat 3". The newline in the check below makes sure no further seat follows.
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

TEST_F(Replays, TheListHoldsEveryReplayNewestFirstScrollsAndSkipsADamagedOne) {
  startInLobby();
  run("tap statistics\nwait 0.7\ntap replays\nwait 0.7\nexpect-text No replays yet: every finished match is kept here.");
  // An open list without rows is an empty array, while a closed one is null, so the two checks
  // tell the states apart.
  EXPECT_EQ(state()["replayList"].size(), 0u);
  run("tap close\nwait 0.7");
  EXPECT_TRUE(state()["replayList"].is_null());
  // Twelve matches, the fifth damaged, the last at a three-seat Pro table.
  for (uint64_t seed = 1; seed <= 11; ++seed) {
    auto replay = SimulatedReplay(seed);
    // Keeping does not refuse a replay without tricks; the damage is only found when the list
    // reads the file.
    if (seed == 5) replay["tricks"] = nlohmann::ordered_json::array();
    ASSERT_TRUE(replays::KeepReplay(data.path(), replay));
  }
  rules::Simulator simulator(3, Varient::Pro, 9);
  rules::MatchTraceRecorder trace(3, Varient::Pro);
  // The result is kept so that the trick count in the row can be compared with the match itself.
  const auto played = simulator.PlayMatch(&trace);
  ASSERT_TRUE(replays::KeepReplay(data.path(), rules::MakeReplay(trace.lastMatch(), 9, 2500)));

  run("tap replays\nwait 0.7");
  const platform::Json rows = state()["replayList"];
  ASSERT_EQ(rows.size(), 11u) << rows.dump();
  std::vector<int> numbers;
  for (const auto& row : rows) numbers.push_back(row["match"]);
  // A match keeps its own number, so the skipped fifth leaves a gap instead of moving the others
  // up.
  EXPECT_EQ(numbers, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 4, 3, 2, 1})) << "newest first, the damaged one left out";
  EXPECT_EQ(rows[0]["table"], "Pro  |  3 seats  |  Boot 2,500");
  EXPECT_EQ(rows[0]["tricks"], played.tricks);
  EXPECT_TRUE(logged("skipping the replay replay-000005.json"));
  run("expect-text Pro  |  3 seats  |  Boot 2,500");

  // The oldest lies below the list's end: a finger scrolls it into reach.
  EXPECT_NE(line("tap replay10").find("scrolled out of view"), std::string::npos);
  // Eleven rows make replay10 the last one, match 1, which has four seats, unlike the newest match
  // with three.
  run("scroll replayList 400\nscroll replayList 400\nwait 0.5\ntap replay10\nwait 0.5");
  EXPECT_TRUE(state()["replay"]["open"]);
  EXPECT_EQ(state()["replay"]["table"]["seats"], 4);
  // Dragging the other way brings the top row back into reach, and the Pro table proves that the
  // tap opened the newest match.
  run("tap closeReplay\nwait 0.5\ndrag replayList 0 -300\ndrag replayList 0 -300\ndrag replayList 0 -300\nwait 0.5\ntap replay0\nwait 0.5");
  EXPECT_EQ(state()["replay"]["table"]["mode"], "Pro");
}

// What the match's own engine held when each trick was over: every hand (card
// names) and the trick's cards with their throwers.
struct SeenTrick {
  // One array per seat, in seat order, in the same shape as the viewer's hands so the two compare
  // directly.
  platform::Json hands;
  platform::Json cards;
};

// Copies the names out of the state, so a snapshot stays as it was while the match plays on. A
// seat without cards still gets an empty array, which keeps index and seat equal.
platform::Json HandNames(const rules::MatchState& state) {
  platform::Json hands = platform::Json::array();
  for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat) {
    platform::Json names = platform::Json::array();
    for (const CARD* card : state.hand(seat)) names.push_back(card->card_name);
    hands.push_back(std::move(names));
  }
  return hands;
}

// Records each trick from the live engine, then steps the viewer through the saved file and
// compares the two.
TEST_F(Replays, TheViewerStepsThroughTheTricksAsTheMatchsEngineHadThem) {
  startMatch(4, Varient::Classic, 100, 5);
  std::vector<SeenTrick> seen;
  engine().listen([&](const rules::MatchEvent& event) {
    if (event.kind != rules::MatchEvent::Kind::TrickOver) return;
    // The hands and the trick's cards are read inside the event, before the match moves on.
    const rules::MatchState& state = engine().state;
    platform::Json cards = platform::Json::array();
    for (const CARD* card : state.trickCards) cards.push_back({{"seat", card->_deckindex}, {"card", card->card_name}});
    seen.push_back({HandNames(state), std::move(cards)});
  });
  ASSERT_TRUE(playToEnd());
  // Result, names and file path are copied now, because the game is started afresh in the lobby
  // below.
  const std::vector<int32_t> finish = match().WinnerData();
  platform::Json names = platform::Json::array({"You"});
  for (size_t seat = 1; seat < gs()._playersUIInfo.size(); ++seat) names.push_back(gs()._playersUIInfo[seat].info->username);
  // Files come oldest first, so the match just played is at the back.
  const std::string dealt = replays::ReplayFiles(data.path()).back().string();
  ASSERT_GT(seen.size(), 3u);

  // Another day: the lobby, the statistics, the replays, the newest.
  startInLobby();
  run("tap statistics\nwait 0.7\ntap replays\nwait 0.7\ntap replay0\nwait 0.5");
  platform::Json viewer = state()["replay"];
  ASSERT_TRUE(viewer["open"]);
  EXPECT_EQ(viewer["stage"], "deal");
  EXPECT_EQ(viewer["tricks"], seen.size());
  EXPECT_EQ(viewer["players"], names);
  std::ifstream file(dealt);
  const auto replay = nlohmann::json::parse(file);
  EXPECT_EQ(viewer["hands"], replay["hands"]) << "the deal shows the hands as dealt";
  EXPECT_NE(line("tap replayBack"), "") << "nothing before the deal";

  // Tricks count from 1 in the viewer and from 0 in the recording, so trick 1 is compared with
  // seen[0].
  for (size_t trick = 1; trick <= seen.size(); ++trick) {
    // The whole viewer state is kept, so a step back must restore everything, not just the trick
    // number.
    const platform::Json before = state()["replay"];
    run("tap replayNext");
    viewer = state()["replay"];
    ASSERT_EQ(viewer["stage"], "trick");
    ASSERT_EQ(viewer["trick"], trick);
    EXPECT_EQ(viewer["hands"], seen[trick - 1].hands) << "trick " << trick;
    EXPECT_EQ(viewer["cards"], seen[trick - 1].cards) << "trick " << trick;
    if (viewer["pickedUp"]) run("wait 1.5\nexpect-text THOLA\nexpect-text picks up the trick");
    // Back and on again are each other's undoing.
    run("tap replayBack");
    EXPECT_EQ(state()["replay"], before) << "back from trick " << trick;
    run("tap replayNext");
    EXPECT_EQ(state()["replay"], viewer) << "on again to trick " << trick;
  }
  run("tap replayNext");
  viewer = state()["replay"];
  EXPECT_EQ(viewer["stage"], "result");
  EXPECT_EQ(viewer["finish"], finish);
  run("expect-text Result");
  EXPECT_NE(line("tap replayNext"), "") << "nothing after the result";

  // Play from the deal: each step comes on its own at the match's pace, and play stops at the result.
  run("tap replayPlay");
  // Pressing play at the result starts over from the deal, step 0.
  EXPECT_EQ(state()["replay"]["step"], 0);
  EXPECT_TRUE(state()["replay"]["playing"]);
  run("wait 1");
  EXPECT_EQ(state()["replay"]["step"], 0) << "the first trick takes its throws' time";
  run("wait 4");
  EXPECT_EQ(state()["replay"]["step"], 1);
  // The same button pauses; twenty seconds would be ample for another step if play were still
  // running.
  run("tap replayPlay\nwait 20");
  EXPECT_EQ(state()["replay"]["step"], 1) << "paused";
  EXPECT_FALSE(state()["replay"]["playing"]);
  // Long enough for the rest of the match, after which play has to switch itself off.
  run("tap replayPlay\nwait 600");
  EXPECT_EQ(state()["replay"]["stage"], "result");
  EXPECT_FALSE(state()["replay"]["playing"]);
  run("tap closeReplay\nwait 0.5");
  EXPECT_FALSE(state()["replay"]["open"]);
}

TEST_F(Replays, AReplayDamagedAfterTheListWasMadeShowsWhyAndTheGameGoesOn) {
  startInLobby();
  ASSERT_TRUE(replays::KeepReplay(data.path(), SimulatedReplay(3)));
  run("tap statistics\nwait 0.7\ntap replays\nwait 0.7");
  const auto file = replays::ReplayFiles(data.path()).back();
  // The row was made from a good file; cutting it to 300 bytes under the same name means only the
  // reading at the tap can notice.
  WriteText(file, SimulatedReplay(3).dump().substr(0, 300));
  run("tap replay0\nwait 0.7");
  EXPECT_FALSE(state()["replay"]["open"]);
  run("expect-text Replay damaged\nexpect-text This replay cannot be shown: not JSON (damaged or cut short).");
  EXPECT_TRUE(logged("cannot show the replay replay-000001.json"));
  // Closes the message, then the replay list, then the statistics.
  run("tap ok\nwait 0.6\ntap close\nwait 0.7\ntap close\nwait 0.7");
  EXPECT_TRUE(state()["popups"].empty()) << state()["popups"];
}

TEST(ReplayFiles, TheFiftyFirstDropsTheOldest) {
  platform::testing::TempFolder data;
  const auto replay = SimulatedReplay(7);
  // The same match is kept 51 times: equal content is not merged, and numbering runs on to 51
  // while number 1 goes, which leaves 2 to 51, fifty files.
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(replays::KeepReplay(data.path(), replay));
  const auto files = replays::ReplayFiles(data.path());
  ASSERT_EQ(files.size(), replays::kReplaysKept);
  EXPECT_EQ(files.front().filename(), "replay-000002.json");
  EXPECT_EQ(files.back().filename(), "replay-000051.json");
  const auto listed = replays::ListReplays(data.path());
  ASSERT_EQ(listed.size(), replays::kReplaysKept);
  EXPECT_EQ(listed.front().path.filename(), "replay-000051.json") << "newest first";
}

TEST(ReplayFiles, WritesOffTheFrameKeepTheirOrderAreThereForTheNextReaderAndAFailureIsLogged) {
  platform::testing::TempFolder data;
  platform::Log log;
  log.setQuiet(true);
  for (uint64_t seed = 1; seed <= 3; ++seed) replays::KeepReplayInBackground(data.path(), SimulatedReplay(seed), &log);
  // Nothing waits for the writes explicitly here, so the listing itself must see all three.
  const auto files = replays::ReplayFiles(data.path());
  ASSERT_EQ(files.size(), 3u);
  for (size_t i = 0; i < files.size(); ++i) {
    const auto read = replays::ReadReplayFile(files[i]);
    ASSERT_TRUE(read.timeline) << read.why;
    EXPECT_EQ(read.timeline->seed, i + 1) << "written in the order asked";
  }
  // A data folder whose "replays" is a file: the write fails, and the next call logs it.
  platform::testing::TempFolder blocked;
  // A plain file where the folder belongs makes the write fail without relying on access rights.
  WriteText(blocked.path() / "replays", "not a folder");
  replays::KeepReplayInBackground(blocked.path(), SimulatedReplay(4), &log);
  replays::FinishReplayWrites(&log);
  EXPECT_TRUE(log.contains("the replay of this match could not be written")) << "logged from the caller's thread";
}

TEST(ReplayFiles, WhatIsNotAReplayIsRefusedAndSkipped) {
  platform::testing::TempFolder data;
  ASSERT_TRUE(replays::KeepReplay(data.path(), SimulatedReplay(3)));
  const std::string good = SimulatedReplay(3).dump();
  // Two throws swapped: the rules refuse the first of them.
  auto cheated = SimulatedReplay(3);
  std::swap(cheated["plays"][3], cheated["plays"][4]);
  auto wrongEnd = SimulatedReplay(3);
  // The plays stay legal, but the loser named is the seat that finished first, so only comparing
  // the ending can reveal it.
  wrongEnd["loser"] = wrongEnd["finish"][0];
  // The byte case gives its length of 10 because it ends in two zero bytes, which a plain C string
  // would drop.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"foreign JSON", R"({"statistics": {"matches": 3}})"},
      {"bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"out of turn", cheated.dump()},
      {"another ending", wrongEnd.dump()},
      {"empty", ""},
  };
  // The good replay has number 1, so the six cases take 2 to 7 and number ends at 8.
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
  // A missing file has the same exit code as a refused one but a different message.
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
  // Damaged files still hold their numbers: the highest is 7, so the next replay is 8 and
  // overwrites none of them.
  EXPECT_EQ(replays::ReplayFiles(data.path()).back().filename(), "replay-000008.json");
}

}  // namespace
