/*
 * Plays a batch of simulated matches from command-line options and prints the averages as text or
 * as one line of JSON. The options are parsed and checked first, then the optional trace file is
 * opened, then the matches run on several threads under a clock, and last the totals are turned
 * into shares. Nothing is played unless both earlier steps succeed.
 */
#include "app/sim_command.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cards/sim_threads.h"
#include "data/hand_sizes.h"

namespace {

constexpr std::string_view kUsage =
    "usage: thola sim --seats N --mode Classic|Challenging|Pro --matches M [--seed S] [--threads N] [--json] "
    "[--trace FILE]";

// Far above any machine's cores; guards against a typo starting a million threads.
constexpr int32_t kMaxThreads = 1024;

// The zeros and the empty mode merely mark what has not been given; ParseOptions insists on those
// three. The seed, the thread count and the output settings may keep their defaults.
struct SimOptions {
  int32_t seats = 0;
  std::optional<Varient> mode;
  int64_t matches = 0;
  uint64_t seed = 1;
  int32_t threads = rules::AvailableThreads();
  bool json = false;
  std::string tracePath;
};

// Accepts a word only when all of it is a number that fits Int: "12x" stops early at the x,
// 3000000000 overflows int32_t, and "-1" is refused for an unsigned type. Each gives nullopt, as
// does an empty word.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Fills `options`; on a problem writes it to `err` and returns false.
bool ParseOptions(const std::vector<std::string>& args, SimOptions& options, std::ostream& err) {
  // Seats and matches need flags of their own, while mode is optional and so records by itself
  // whether it was set.
  bool haveSeats = false, haveMatches = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--json") {
      options.json = true;
      continue;
    }
    // Tested before a value is looked for, so a mistyped last option is reported as unknown and
    // not as lacking a value.
    if (arg != "--seats" && arg != "--mode" && arg != "--matches" && arg != "--seed" && arg != "--threads" &&
        arg != "--trace") {
      err << "thola sim: unknown option '" << arg << "'\n" << kUsage << "\n";
      return false;
    }
    if (i + 1 >= args.size()) {
      err << "thola sim: " << arg << " needs a value\n" << kUsage << "\n";
      return false;
    }
    // Steps past the value so that the loop does not read it as an option. When an option is
    // repeated, the last value wins.
    const std::string_view value = args[++i];
    if (arg == "--seats") {
      const auto seats = ParseInteger<int32_t>(value);
      if (!seats || !rules::IsValidSeatCount(*seats)) {
        err << "thola sim: --seats must be 3, 4, 5 or 6, not '" << value << "'\n";
        return false;
      }
      options.seats = *seats;
      haveSeats = true;
    } else if (arg == "--mode") {
      options.mode = VarientFromName(value);
      if (!options.mode) {
        err << "thola sim: --mode must be Classic, Challenging or Pro, not '" << value << "'\n";
        return false;
      }
    } else if (arg == "--matches") {
      const auto matches = ParseInteger<int64_t>(value);
      if (!matches || *matches < 1) {
        err << "thola sim: --matches must be a whole number of at least 1, not '" << value << "'\n";
        return false;
      }
      options.matches = *matches;
      haveMatches = true;
    } else if (arg == "--seed") {
      const auto seed = ParseInteger<uint64_t>(value);
      if (!seed) {
        err << "thola sim: --seed must be a whole number from 0 to 18446744073709551615, not '" << value << "'\n";
        return false;
      }
      options.seed = *seed;
    } else if (arg == "--threads") {
      const auto threads = ParseInteger<int32_t>(value);
      if (!threads || *threads < 1 || *threads > kMaxThreads) {
        err << "thola sim: --threads must be a whole number from 1 to " << kMaxThreads << ", not '" << value << "'\n";
        return false;
      }
      options.threads = *threads;
    } else {
      options.tracePath = value;
    }
  }
  // Checked after the loop because the options may come in any order. Later code relies on this
  // when it reads *options.mode.
  if (!haveSeats || !options.mode || !haveMatches) {
    err << "thola sim: --seats, --mode and --matches are required\n" << kUsage << "\n";
    return false;
  }
  return true;
}

// 3 of 4 gives 0.75, and a total of 0 gives 0 instead of a division by zero. PrintText also calls
// it with a total of 1, simply to turn a count into a double.
double Share(int64_t count, int64_t total) { return total > 0 ? static_cast<double>(count) / static_cast<double>(total) : 0.0; }

// The count arrays have room for kMaxSeats; the entries past the seats in play are left out of the
// result.
nlohmann::ordered_json SeatShares(const std::array<int64_t, rules::kMaxSeats>& counts, int32_t seats, int64_t total) {
  auto shares = nlohmann::ordered_json::array();
  for (int32_t seat = 0; seat < seats; ++seat) shares.push_back(Share(counts[static_cast<size_t>(seat)], total));
  return shares;
}

// fixed and setprecision stay in force on the stream until changed, so each group of lines sets
// its own precision and the seat table keeps the last one, 1 digit. With 250 firsts in 1000
// matches a seat shows 25.0 %.
void PrintText(std::ostream& out, const SimOptions& options, const rules::SimStats& stats, double seconds) {
  const auto perMatch = [&](int64_t count) { return Share(count, stats.matches); };
  out << "Thola simulator: " << options.seats << " seats, " << VarientName(*options.mode) << ", " << stats.matches
      << " matches, seed " << options.seed << ", " << options.threads
      << (options.threads == 1 ? " thread" : " threads") << "\n"
      << std::fixed << std::setprecision(0) << "  matches per second      " << Share(stats.matches, 1) / seconds << "\n"
      << "  card plays per second   " << Share(stats.plays, 1) / seconds << "\n"
      << std::setprecision(2) << "  tricks per match        " << perMatch(stats.tricks) << "\n"
      << "  Thola pick-ups / match  " << perMatch(stats.pickups) << "\n"
      << "  card plays per match    " << perMatch(stats.plays) << "\n"
      << std::setprecision(1) << "  ended by human emptying " << 100.0 * perMatch(stats.humanEmptied) << " %\n"
      << "  seat        first   second     last\n";
  // setw applies to the next value alone, so it is repeated before each number to keep the columns
  // aligned.
  for (int32_t seat = 0; seat < options.seats; ++seat) {
    const auto i = static_cast<size_t>(seat);
    out << "  " << seat << (seat == 0 ? " (human) " : "         ") << std::setw(6) << 100.0 * perMatch(stats.first[i])
        << " % " << std::setw(6) << 100.0 * perMatch(stats.second[i]) << " % " << std::setw(6)
        << 100.0 * perMatch(stats.last[i]) << " %\n";
  }
  if (stats.stalled > 0) out << "  matches stopped at the play cap: " << stats.stalled << "\n";
}

}  // namespace

// Returns 2 when the options are bad or the trace file cannot be opened, otherwise 0.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SimOptions options;
  if (!ParseOptions(args, options, err)) return 2;

  std::ofstream traceFile;
  // Opened before the run, so an unusable path is reported at once and not after a long
  // simulation. An existing file is emptied.
  if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
    if (!traceFile) {
      err << "thola sim: cannot write the trace file '" << options.tracePath << "'\n";
      return 2;
    }
  }
  // Stays empty when no trace is wanted. The sink refers to traceFile, which must therefore
  // outlive the run.
  rules::TraceLineSink trace;
  if (traceFile.is_open()) trace = [&traceFile](std::string_view line) { traceFile << line << '\n'; };

  const rules::SimRun run{options.seats, *options.mode, options.seed, options.matches};
  // steady_clock is not moved by changes to the system time, so the elapsed time cannot come out
  // negative.
  const auto start = std::chrono::steady_clock::now();
  const rules::SimStats stats = rules::PlayMatchesOnThreads(run, options.threads, trace);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // A very short run could measure 0 seconds; the floor keeps the rates finite.
  const double seconds = std::max(elapsed.count(), 1e-9);

  if (traceFile.is_open()) {
    // Buffered lines may fail only when they reach the disk, so the stream is flushed before it is
    // tested. A failure is noted on err, and the results are still printed.
    traceFile.flush();
    if (!traceFile) err << "thola sim: writing the trace file '" << options.tracePath << "' failed\n";
  }
  if (!options.json) {
    PrintText(out, options, stats, seconds);
    return 0;
  }
  // ordered_json keeps the keys in the order they are assigned below. Shares here are fractions
  // from 0 to 1, whereas the text output shows percentages.
  nlohmann::ordered_json line;
  line["matches"] = stats.matches;
  line["matchesPerSecond"] = static_cast<double>(stats.matches) / seconds;
  line["cardPlaysPerSecond"] = static_cast<double>(stats.plays) / seconds;
  line["tricksPerMatch"] = Share(stats.tricks, stats.matches);
  line["tholaPickupsPerMatch"] = Share(stats.pickups, stats.matches);
  line["cardPlaysPerMatch"] = Share(stats.plays, stats.matches);
  line["first"] = SeatShares(stats.first, options.seats, stats.matches);
  line["second"] = SeatShares(stats.second, options.seats, stats.matches);
  line["last"] = SeatShares(stats.last, options.seats, stats.matches);
  line["humanEmptiedShare"] = Share(stats.humanEmptied, stats.matches);
  out << line.dump() << "\n";
  return 0;
}
