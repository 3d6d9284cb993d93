// The `sim` command of the shell: its options, its JSON line, its text report
// and its trace file; and a card parsed from its face picture's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/sim_command.h"
#include "cards/card.h"
#include "platform/picture.h"

namespace {

// Calls the sim command inside the test process with string streams as its two outputs, so a test
// can check the exit code, the report and the error text separately. Results are judged by rules
// that hold for any deal, such as shares that add up to one, and by repeating a run with the same
// seed. Before two runs are compared, the figures measured by the clock are erased. Trace files
// carry the process id in their names, so test processes running side by side don't share one.
int RunSim(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::ostringstream o, e;
  const int code = RunSimCommand(args, o, e);
  out = o.str();
  err = e.str();
  return code;
}

TEST(SimCommand, BadOrMissingValuesAreRefused) {
  // After the empty row, each row spoils one option, such as three robot levels for four seats.
  // Mode names must match in case, so classic is refused, while robot levels need not: easy is
  // accepted in RobotLevelsPerSeat.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--seats", "4", "--mode", "Classic"},
      {"--seats", "7", "--mode", "Classic", "--matches", "5"},
      {"--seats", "four", "--mode", "Classic", "--matches", "5"},
      {"--seats", "4", "--mode", "classic", "--matches", "5"},
      {"--seats", "4", "--mode", "Classic", "--matches", "0"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--seed", "-3"},
      {"--seats", "4", "--mode", "Classic", "--matches"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--fast"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--threads", "0"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--threads", "two"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--threads", "100000"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--trace", "/nonexistent-dir/trace.jsonl"},
      {"--seats", "4", "--mode", "Classic", "--matches", "5", "--robots", "expert,classic,classic"},
      {"--seats", "3", "--mode", "Classic", "--matches", "5", "--robots", "expert,classic,genius"},
      {"--seats", "3", "--mode", "Classic", "--matches", "5", "--robots", "expert,,classic"},
      {"--seats", "3", "--mode", "Classic", "--matches", "5", "--expert-playouts", "0"},
      {"--seats", "3", "--mode", "Classic", "--matches", "5", "--expert-loser-penalty", "nan"},
      {"--seats", "3", "--mode", "Classic", "--matches", "5", "--expert-loser-penalty", "-1"},
  };
  for (const auto& args : cases) {
    std::string out, err;
    // A refusal is exit code 2 with the reason on the error stream only. For the trace row this
    // means that the unusable path must be noticed before anything is reported.
    EXPECT_EQ(RunSim(args, out, err), 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(out.empty());
  }
}

TEST(SimCommand, JsonLine) {
  std::string out, err;
  ASSERT_EQ(RunSim({"--seats", "6", "--mode", "Pro", "--matches", "200", "--seed", "3", "--json"}, out, err), 0) << err;
  ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  // ordered_json keeps the keys in the order they were written; plain json would sort them, and
  // the check of the order below would fail.
  const auto line = nlohmann::ordered_json::parse(out);
  std::vector<std::string> keys;
  for (const auto& item : line.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"matches", "matchesPerSecond", "cardPlaysPerSecond", "tricksPerMatch",
                                            "tholaPickupsPerMatch", "cardPlaysPerMatch", "first", "second", "last",
                                            "humanEmptiedShare", "seatFigures"}));
  EXPECT_EQ(line["matches"], 200);
  EXPECT_GT(line["cardPlaysPerSecond"].get<double>(), 0.0);
  EXPECT_GE(line["cardPlaysPerMatch"].get<double>(), 52.0 - 15.0);
  // A row has one share per seat. Every match has one first finisher, so that row must add up to
  // 1; the other two may fall short but must not pass it, and 1e-9 allows for rounding.
  for (const char* row : {"first", "second", "last"}) {
    ASSERT_EQ(line[row].size(), 6u);
    double sum = 0;
    for (const auto& share : line[row]) sum += share.get<double>();
    EXPECT_LE(sum, 1.0 + 1e-9) << row;
    if (std::string(row) == "first") {
      EXPECT_NEAR(sum, 1.0, 1e-9);
    }
  }
  const double human = line["humanEmptiedShare"].get<double>();
  EXPECT_GE(human, 0.0);
  EXPECT_LE(human, 1.0);

  // Same seed, same figures (timings aside).
  std::string again;
  ASSERT_EQ(RunSim({"--seats", "6", "--mode", "Pro", "--matches", "200", "--seed", "3", "--json"}, again, err), 0);
  auto other = nlohmann::ordered_json::parse(again);
  for (const char* timing : {"matchesPerSecond", "cardPlaysPerSecond"}) {
    other.erase(timing);
  }
  auto first = line;
  first.erase("matchesPerSecond");
  first.erase("cardPlaysPerSecond");
  EXPECT_EQ(first, other);
}

TEST(SimCommand, RobotLevelsPerSeat) {
  std::string out, err;
  // The thread count stays last in the list because the second run below replaces it through
  // back().
  const std::vector<std::string> args = {"--seats", "3", "--mode", "Classic", "--matches", "12", "--seed", "5",
                                         "--robots", "Expert,easy,classic", "--expert-playouts", "40", "--json",
                                         "--threads", "2"};
  ASSERT_EQ(RunSim(args, out, err), 0) << err;
  const auto line = nlohmann::ordered_json::parse(out);
  const auto& seats = line["seatFigures"];
  ASSERT_EQ(seats.size(), 3u);
  EXPECT_EQ(seats[0]["robot"], "Expert");
  EXPECT_EQ(seats[1]["robot"], "Easy");
  EXPECT_EQ(seats[2]["robot"], "Classic");
  double chips = 0, first = 0;
  for (const auto& seat : seats) {
    for (const char* figure : {"firstFinish", "paid", "loser", "chipsWonPerMatch"}) {
      EXPECT_GE(seat[figure]["error"].get<double>(), 0.0) << figure;
    }
    // The figures are in boots and averaged per match, so the three seats together give 2 - 3 =
    // -1, whoever finishes first.
    chips += seat["chipsWonPerMatch"]["value"].get<double>();
    first += seat["firstFinish"]["value"].get<double>();
  }
  // Three seats: the first finisher takes two boots of the three paid in.
  EXPECT_NEAR(chips, -1.0, 1e-9);
  EXPECT_NEAR(first, 1.0, 1e-9);
  const auto& times = line["expertDecisionSeconds"];
  // At least one decision must have been searched, or the times below would be compared with no
  // measurement behind them.
  EXPECT_GT(times["searched"].get<int64_t>(), 0);
  EXPECT_LE(times["median"].get<double>(), times["p99"].get<double>());
  EXPECT_LE(times["p99"].get<double>(), times["worst"].get<double>());

  // The same on one thread, timings aside.
  std::string again;
  auto oneThread = args;
  oneThread.back() = "1";
  ASSERT_EQ(RunSim(oneThread, again, err), 0) << err;
  auto other = nlohmann::ordered_json::parse(again);
  auto first1 = line;
  for (auto* json : {&first1, &other}) {
    // expertDecisionSeconds goes as a whole, since its times also come from the clock; everything
    // else must be equal exactly.
    for (const char* timing : {"matchesPerSecond", "cardPlaysPerSecond", "expertDecisionSeconds"}) json->erase(timing);
  }
  EXPECT_EQ(first1, other);
}

TEST(SimCommand, TextReportAndTraceFile) {
  const auto path = std::filesystem::temp_directory_path() / ("thola_sim_trace_" + std::to_string(::getpid()) + ".jsonl");
  std::string out, err;
  ASSERT_EQ(RunSim({"--seats", "3", "--mode", "Classic", "--matches", "25", "--trace", path.string()}, out, err), 0)
      << err;
  EXPECT_NE(out.find("matches per second"), std::string::npos);
  EXPECT_NE(out.find("(human)"), std::string::npos);
  std::ifstream file(path);
  std::string line;
  int lines = 0;
  while (std::getline(file, line)) {
    // Each line must be a complete JSON value by itself; parse throws on a broken or empty line,
    // which fails the test.
    const auto match = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(match["seats"], 3);
    EXPECT_EQ(match["mode"], "Classic");
    ++lines;
  }
  EXPECT_EQ(lines, 25);
  std::filesystem::remove(path);
}

TEST(SimCommand, AnyThreadCountWritesTheSameTraceAndFigures) {
  const auto stem = std::filesystem::temp_directory_path() / ("thola_sim_threads_" + std::to_string(::getpid()));
  std::vector<std::string> traces, lines;
  // 40 matches do not split evenly over 3 threads (13 each and 1 over), so an order that depended
  // on which thread finished first could show in the trace.
  for (const char* threads : {"1", "3"}) {
    const auto path = stem.string() + "_" + threads + ".jsonl";
    std::string out, err;
    ASSERT_EQ(RunSim({"--seats", "4", "--mode", "Pro", "--matches", "40", "--seed", "11", "--threads", threads,
                      "--json", "--trace", path},
                     out, err),
              0)
        << err;
    std::ifstream file(path);
    // The whole file is kept as one string, so the comparison also covers the order of the
    // matches.
    traces.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    auto line = nlohmann::ordered_json::parse(out);
    line.erase("matchesPerSecond");
    line.erase("cardPlaysPerSecond");
    lines.push_back(line.dump());
    std::filesystem::remove(path);
  }
  // Without this count two empty traces would pass as equal.
  EXPECT_EQ(std::count(traces[0].begin(), traces[0].end(), '\n'), 40);
  EXPECT_EQ(traces[1], traces[0]);
  EXPECT_EQ(lines[1], lines[0]);
}

TEST(CardParsing, FromTheFacePictureName) {
  CARD card;
  // setCardDetail works from the picture's name, so the picture must be set first. The part before
  // the hyphen gives the type and the part after it the value.
  card.card_sprite = std::make_shared<const platform::Picture>("L-12", 1, 1);
  card.setCardDetail();
  EXPECT_EQ(card.card_name, "L-12");
  EXPECT_EQ(card.card_type, L);
  EXPECT_EQ(card.card_value, 12);
}

}  // namespace
