/*
 * Turns the words of a command line into a simulation run, hands it to a player and prints the
 * resulting figures as a text report or one line of JSON. The options are parsed and checked in
 * full before a trace file is opened or a match is played, so a bad word costs no run. The player
 * is a function passed in, which lets the same parsing and printing serve one process or several.
 * The helpers between turn raw counts into shares, means and standard errors, and both report
 * forms draw on them, so their figures agree.
 */
#include "app/sim_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cards/robot_level.h"
#include "cards/sim_threads.h"
#include "data/hand_sizes.h"

namespace {

constexpr std::string_view kUsage =
    "usage: thola sim --seats N --mode Classic|Challenging|Pro --matches M [--seed S] [--threads N] [--json] "
    "[--trace FILE] [--robots LEVEL,LEVEL,...] [--expert-playouts N] [--expert-loser-penalty BOOTS]";

// Far above any machine's cores; guards against a typo starting a million threads.
constexpr int32_t kMaxThreads = 1024;

// The zero seats and matches and the empty mode stand for "not given"; ParseOptions accepts the
// struct only once all three are filled. Seed, threads and budget keep their defaults when their
// options are absent.
struct SimOptions {
  int32_t seats = 0;
  std::optional<Varient> mode;
  int64_t matches = 0;
  uint64_t seed = 1;
  int32_t threads = rules::AvailableThreads();
  bool json = false;
  std::string tracePath;
  std::vector<RobotLevel> levels;  // empty: every seat Classic
  rules::ExpertBudget budget;
};

// "expert,classic,classic,classic": one level per seat, seat 0 first.
std::optional<std::vector<RobotLevel>> ParseLevels(std::string_view text) {
  std::vector<RobotLevel> levels;
  // The loop ends only through its returns. For "expert,classic" the first comma is at 6, so the
  // next word starts at 7 and runs to the end. After a trailing comma, start equals the text's
  // size, which substr still accepts, and an empty name is looked up.
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    const auto level = RobotLevelFromName(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!level) return std::nullopt;
    levels.push_back(*level);
    if (comma == std::string_view::npos) return levels;
    start = comma + 1;
  }
}

// The whole text must be the number: "12x" stops the reading at 'x' and yields nullopt, as do an
// empty text, a leading space or '+', and a value too large for Int. With an unsigned Int a minus
// sign is refused too.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Fills `options`; on a problem writes it to `err` and returns false.
bool ParseOptions(const std::vector<std::string>& args, SimOptions& options, std::ostream& err) {
  // Seats and matches are plain integers, so separate flags record that they were given; the mode
  // is an optional and needs none. When an option is repeated, the later value replaces the
  // earlier one.
  bool haveSeats = false, haveMatches = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The one option without a value, so it is handled before the next word is demanded.
    if (arg == "--json") {
      options.json = true;
      continue;
    }
    // Unknown words are refused before the value is looked for, so a misspelt last word is called
    // unknown and not short of a value. It also means the final else below can only be --trace; a
    // new option must be added here and get its own branch.
    if (arg != "--seats" && arg != "--mode" && arg != "--matches" && arg != "--seed" && arg != "--threads" &&
        arg != "--trace" && arg != "--robots" && arg != "--expert-playouts" &&
        arg != "--expert-loser-penalty") {
      err << "thola sim: unknown option '" << arg << "'\n" << kUsage << "\n";
      return false;
    }
    if (i + 1 >= args.size()) {
      err << "thola sim: " << arg << " needs a value\n" << kUsage << "\n";
      return false;
    }
    // Takes the next word whatever it looks like and steps past it: "--seed --json" fails on
    // '--json' as a seed instead of switching JSON on.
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
    } else if (arg == "--expert-playouts") {
      const auto playouts = ParseInteger<int32_t>(value);
      if (!playouts || *playouts < 1 || *playouts > 1'000'000) {
        err << "thola sim: --expert-playouts must be a whole number from 1 to 1000000, not '" << value << "'\n";
        return false;
      }
      options.budget.playouts = *playouts;
      // Keeps the minimum number of deals from exceeding the playouts just set.
      options.budget.minDeals = std::min(options.budget.minDeals, *playouts);
    } else if (arg == "--expert-loser-penalty") {
      char* end = nullptr;
      // strtod needs a terminated string, which a string_view does not promise, hence the copy.
      const std::string text(value);
      const double penalty = std::strtod(text.c_str(), &end);
      // Written as a negated range so that "nan", which strtod accepts, is refused: each
      // comparison with it is false. The end check refuses trailing letters such as "5x".
      if (text.empty() || end != text.c_str() + text.size() || !(penalty >= 0 && penalty <= 1000)) {
        err << "thola sim: --expert-loser-penalty must be a number of boots from 0 to 1000, not '" << value << "'\n";
        return false;
      }
      options.budget.loserPenalty = penalty;
    } else if (arg == "--robots") {
      const auto levels = ParseLevels(value);
      if (!levels) {
        err << "thola sim: --robots takes one level per seat (easy, classic or expert) separated by commas, not '"
            << value << "'\n";
        return false;
      }
      options.levels = *levels;
    } else {
      options.tracePath = value;
    }
  }
  if (!haveSeats || !options.mode || !haveMatches) {
    err << "thola sim: --seats, --mode and --matches are required\n" << kUsage << "\n";
    return false;
  }
  // Checked after the loop because --robots may come before --seats on the command line.
  if (!options.levels.empty() && static_cast<int32_t>(options.levels.size()) != options.seats) {
    err << "thola sim: --robots names " << options.levels.size() << " levels for " << options.seats << " seats\n";
    return false;
  }
  // From here on levels holds exactly one entry per seat, which the reports rely on when they
  // index it by seat.
  if (options.levels.empty()) options.levels.assign(static_cast<size_t>(options.seats), RobotLevel::Classic);
  return true;
}

// Gives 0 for an empty total instead of dividing by zero. Callers also pass a total of 1 just to
// turn a count into a double.
double Share(int64_t count, int64_t total) { return total > 0 ? static_cast<double>(count) / static_cast<double>(total) : 0.0; }

// The counts array has room for the largest table; only the seats in play are written out, so four
// seats give four shares.
nlohmann::ordered_json SeatShares(const std::array<int64_t, rules::kMaxSeats>& counts, int32_t seats, int64_t total) {
  auto shares = nlohmann::ordered_json::array();
  for (int32_t seat = 0; seat < seats; ++seat) shares.push_back(Share(counts[static_cast<size_t>(seat)], total));
  return shares;
}

// A share of the matches and its standard error.
struct Figure {
  double value = 0, error = 0;
};

// The error is that of a yes-or-no outcome, sqrt(p(1 - p) / n). For 2500 of 10000 matches p is
// 0.25 and the error is sqrt(0.1875 / 10000), about 0.0043.
Figure ShareOf(int64_t count, int64_t total) {
  const double p = Share(count, total);
  return {p, total > 0 ? std::sqrt(p * (1 - p) / static_cast<double>(total)) : 0.0};
}

// Mean chips won per match, in boots, and its standard error.
Figure ChipsOf(const rules::SimStats& stats, size_t seat) {
  const auto n = static_cast<double>(stats.matches);
  if (n <= 0) return {};
  const double boot = static_cast<double>(rules::kSimBoot);
  const double mean = static_cast<double>(stats.chips[seat]) / n / boot;
  // The squares are in chips squared, so they are divided by the boot twice to match the mean.
  const double meanSquare = static_cast<double>(stats.chipsSquares[seat]) / n / (boot * boot);
  // Rounding can push the difference slightly below zero, where the square root would give NaN,
  // hence the first max; the second avoids a zero divisor for a single match. Two matches of +3
  // and -1 boots have mean 1 and mean square 5, so the variance is 4 * 2 / 1 = 8 and the error
  // sqrt(8 / 2) = 2.
  const double variance = std::max(0.0, meanSquare - mean * mean) * n / std::max(1.0, n - 1);
  return {mean, std::sqrt(variance / n)};
}

nlohmann::ordered_json FigureJson(const Figure& figure) {
  return nlohmann::ordered_json{{"value", figure.value}, {"error", figure.error}};
}

bool HasExpert(const SimOptions& options) {
  return std::find(options.levels.begin(), options.levels.end(), RobotLevel::Expert) != options.levels.end();
}

// Expects seconds above zero. The fixed format and each precision stay set on the stream until
// changed, so the order of the blocks matters; setw holds for one value only and is repeated.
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
      << "  seat          robot      first   second     last\n";
  for (int32_t seat = 0; seat < options.seats; ++seat) {
    const auto i = static_cast<size_t>(seat);
    out << "  " << seat << (seat == 0 ? " (human) " : "         ") << std::setw(8)
        << RobotLevelName(options.levels[i]) << " " << std::setw(6) << 100.0 * perMatch(stats.first[i]) << " % "
        << std::setw(6) << 100.0 * perMatch(stats.second[i]) << " % " << std::setw(6)
        << 100.0 * perMatch(stats.last[i]) << " %\n";
  }
  // This second table shows fractions from 0 to 1, not percentages, for the shares, with four
  // decimals so that small standard errors stay visible.
  out << std::setprecision(4) << "  seat   first finish (+-se)   paid (+-se)          loser (+-se)         "
      << "chips won per match in boots (+-se)\n";
  for (int32_t seat = 0; seat < options.seats; ++seat) {
    const auto i = static_cast<size_t>(seat);
    const auto show = [&](const Figure& f) { out << std::setw(7) << f.value << " +- " << std::setw(6) << f.error << "   "; };
    out << "  " << seat << "     ";
    show(ShareOf(stats.first[i], stats.matches));
    show(ShareOf(stats.paid[i], stats.matches));
    show(ShareOf(stats.last[i], stats.matches));
    show(ChipsOf(stats, i));
    out << "\n";
  }
  if (HasExpert(options)) {
    const auto& times = stats.expertTimes;
    // The times are held in seconds; the factor 1e3 prints milliseconds.
    out << std::setprecision(2) << "  Expert decisions searched " << times.count() << ": median "
        << 1e3 * times.quantile(0.5) << " ms, 99th percentile " << 1e3 * times.quantile(0.99) << " ms, worst "
        << 1e3 * times.worst() << " ms\n";
  }
  if (stats.stalled > 0) out << "  matches stopped at the play cap: " << stats.stalled << "\n";
}

}  // namespace

// The one-process form: it supplies the threaded player and allows --trace, and leaves the rest to
// the overload below.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunSimCommand(
      args, out, err,
      [](const rules::SimRun& run, int32_t threads, const rules::TraceLineSink& trace) {
        return rules::PlayMatchesOnThreads(run, threads, trace);
      },
      true);
}

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const SimPlayer& play,
                  bool traceAllowed) {
  SimOptions options;
  if (!ParseOptions(args, options, err)) return 2;
  // Refused before the file is opened, since opening would empty an existing one.
  if (!traceAllowed && !options.tracePath.empty()) {
    err << "thola sim: --trace is not available here\n";
    return 2;
  }

  std::ofstream traceFile;
  // Opened before the matches are played, so an unwritable path fails at once and not after a long
  // run.
  if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
    if (!traceFile) {
      err << "thola sim: cannot write the trace file '" << options.tracePath << "'\n";
      return 2;
    }
  }
  // Stays an empty function when no trace is asked for. Otherwise it refers to traceFile, so it
  // must not be called after this function returns.
  rules::TraceLineSink trace;
  if (traceFile.is_open()) trace = [&traceFile](std::string_view line) { traceFile << line << '\n'; };

  const rules::SimRun run{options.seats, *options.mode, options.seed, options.matches, options.levels,
                             options.budget};
  // Only the playing is timed; parsing and printing stay out of the rates. The steady clock is not
  // moved by changes of the system time.
  const auto start = std::chrono::steady_clock::now();
  const rules::SimStats stats = play(run, options.threads, trace);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // The floor keeps the rates finite when a tiny run takes no measurable time.
  const double seconds = std::max(elapsed.count(), 1e-9);

  if (traceFile.is_open()) {
    // Flushing first brings out errors on lines still in the buffer, so the test below sees them.
    // The statistics are printed even then.
    traceFile.flush();
    if (!traceFile) err << "thola sim: writing the trace file '" << options.tracePath << "' failed\n";
  }
  if (!options.json) {
    PrintText(out, options, stats, seconds);
    return 0;
  }
  // The ordered form keeps the keys in the order they are set here.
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
  auto seats = nlohmann::ordered_json::array();
  for (int32_t seat = 0; seat < options.seats; ++seat) {
    const auto i = static_cast<size_t>(seat);
    seats.push_back(nlohmann::ordered_json{{"robot", RobotLevelName(options.levels[i])},
                                           {"firstFinish", FigureJson(ShareOf(stats.first[i], stats.matches))},
                                           {"paid", FigureJson(ShareOf(stats.paid[i], stats.matches))},
                                           {"loser", FigureJson(ShareOf(stats.last[i], stats.matches))},
                                           {"chipsWonPerMatch", FigureJson(ChipsOf(stats, i))}});
  }
  line["seatFigures"] = std::move(seats);
  // The key is present only when some seat plays Expert, so a reader of the JSON must allow for
  // its absence. Unlike the text report, the values stay in seconds.
  if (HasExpert(options)) {
    const auto& times = stats.expertTimes;
    line["expertDecisionSeconds"] = nlohmann::ordered_json{{"searched", times.count()},
                                                           {"median", times.quantile(0.5)},
                                                           {"p99", times.quantile(0.99)},
                                                           {"worst", times.worst()}};
  }
  out << line.dump() << "\n";
  return 0;
}
