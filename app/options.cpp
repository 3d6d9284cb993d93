/*
 * Turns the words of the command line into one CommandLine value and holds the help and version
 * texts. Parsing goes left to right and stops at the first error, --help or --version; the rule
 * about backends is checked once all words are read. Nothing is printed or opened here: main acts
 * on the resulting action, and an error travels as text in CommandLine::error. Folders are only
 * looked at, never made.
 */
#include "app/options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/datetime.h"
#include "state/game_config.h"

namespace {

// Accepts decimal digits only, and all of the text has to be used. "12x" stops at the x, so ptr is
// not the end and it fails; 18446744073709551616 is one more than 64 bits hold and comes back as
// an out-of-range error.
bool parseSeed(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Why `dir` cannot be the data folder: it is something else than a folder,
// or the nearest part of its path that exists is not a folder. "" when fine.
std::string dataDirProblem(const std::filesystem::path& dir) {
  // The overloads with an error code do not throw: a path that cannot be examined reads as not
  // existing, and the search goes on with its parent.
  std::error_code ec;
  if (std::filesystem::exists(dir, ec)) {
    return std::filesystem::is_directory(dir, ec) ? "" : "\"" + dir.string() + "\" is not a folder";
  }
  // Walks up to the nearest existing ancestor. For "a/b/c" where "a" is a plain file, "a/b" does
  // not exist and "a" is found to be no folder, so "a" is the part named in the message. A
  // relative name such as "saves" has an empty parent, which ends the loop with no problem found.
  for (auto up = dir.parent_path(); !up.empty(); up = up.parent_path()) {
    if (std::filesystem::exists(up, ec)) {
      return std::filesystem::is_directory(up, ec) ? ""
                                                   : "\"" + dir.string() + "\" cannot be made: \"" + up.string() +
                                                         "\" is not a folder";
    }
    // The root is its own parent, so without this break the loop could stay there for ever.
    if (up == up.parent_path()) break;
  }
  return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // Returns a copy of cl, so a caller can write "return fail(...)". Options read before the error
  // stay in that copy, but the action tells main not to use them.
  auto fail = [&cl](std::string why) {
    cl.action = CommandLine::Action::Error;
    cl.error = std::move(why);
    return cl;
  };
  // "sim" and "replay" count only as the first word; later on they are unknown options. The words
  // after them are passed on unchecked, for the command's own parser.
  if (!args.empty() && args[0] == "sim") {
    cl.action = CommandLine::Action::Sim;
    cl.simArgs.assign(args.begin() + 1, args.end());
    return cl;
  }
  if (!args.empty() && args[0] == "replay") {
    cl.action = CommandLine::Action::Replay;
    cl.simArgs.assign(args.begin() + 1, args.end());
    return cl;
  }
  bool headless = false, offscreen = false, window = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the option's value and moves i past it, so the loop does not read it
    // again as an option. The word is taken whatever it looks like: "--seed --offline" fails
    // because "--offline" is not a number. Returns false, with i unmoved, when no word is left.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    // Ends the parse at once: "--help --bogus" prints the help, while "--bogus --help" is an error
    // because the unknown word comes first.
    if (a == "--help" || a == "-h") {
      cl.action = CommandLine::Action::Help;
      return cl;
    } else if (a == "--version") {
      cl.action = CommandLine::Action::Version;
      return cl;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--offscreen") {
      offscreen = true;
    } else if (a == "--window") {
      window = true;
    } else if (a == "--offline") {
      cl.options.offline = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      if (auto why = dataDirProblem(v); !why.empty()) return fail("--data-dir: " + why);
      cl.options.dataDir = v;
    } else if (a == "--cloud-dir") {
      if (!value(v) || v.empty()) return fail("--cloud-dir needs a folder");
      cl.options.cloudDir = v;
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(v)) return fail("--seed needs a number");
      if (!parseSeed(v, seed)) return fail("--seed: not a whole number: \"" + v + "\"");
      cl.options.seed = seed;
    } else if (a == "--now") {
      if (!value(v)) return fail("--now needs a date and time \"YYYY-MM-DD HH:MM:SS\"");
      // Parsed only to check it; the text itself is stored and handed to the platform.
      if (!platform::LocalDateTime::parse(v)) return fail("--now: not a date and time \"YYYY-MM-DD HH:MM:SS\": \"" + v + "\"");
      cl.options.now = v;
    } else if (a == "--config") {
      if (!value(v) || v.empty()) return fail("--config needs a file");
      cl.options.configFile = v;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file, or - for standard input");
      // Opening a folder as a stream can succeed and fail only on reading, so folders are refused
      // by name here. Whether the file can be opened is tested in main.
      if (std::error_code ec; v != "-" && std::filesystem::is_directory(v, ec))
        return fail("--script: \"" + v + "\" is a folder, not a file");
      cl.options.script = v;
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // Each flag adds 0 or 1, so giving the same one twice is fine and any two different ones make 2.
  if (headless + offscreen + window > 1) return fail("--headless, --offscreen and --window exclude each other");
  using Backend = platform::PlatformOptions::Backend;
  // Window needs no line of its own because AppOptions starts with it. The window flag matters
  // only for the script rule below, where it keeps a scripted run from turning headless.
  if (headless) cl.options.backend = Backend::Headless;
  if (offscreen) cl.options.backend = Backend::Offscreen;
  // A script without a backend choice runs headless: a script never needs a window.
  if (cl.options.script && !window && !headless && !offscreen) cl.options.backend = Backend::Headless;
  return cl;
}

// Written by hand, apart from the parser: an option added to ParseCommandLine, or a changed
// default, needs its line here too.
std::string UsageText() {
  return "Usage: thola [options]\n"
         "       thola sim --seats N --mode Classic|Challenging|Pro --matches M [--seed S] [--threads N]\n"
         "                 [--json] [--trace FILE] [--robots LEVEL,...] [--expert-playouts N]\n"
         "                 [--expert-loser-penalty BOOTS]\n"
         "       thola promo-server --dir DIR [--port N] [--host H]\n"
         "       thola replay FILE\n"
         "\n"
         "Thola, a trick-shedding card game against robots.\n"
         "\n"
         "Options:\n"
         "  --headless          no window, nothing drawn; runs on a virtual clock\n"
         "  --offscreen         frames drawn to memory (for screenshots); virtual clock\n"
         "  --window            a window on the real clock, also with --script (the default without one)\n"
         "  --data-dir DIR      keep the stored settings and pictures in DIR\n"
         "  --cloud-dir DIR     the games service's cloud folder (saved game, leaderboard);\n"
         "                      default: cloud in the data folder\n"
         "  --seed N            make every random draw reproducible\n"
         "  --now \"YYYY-MM-DD HH:MM:SS\"\n"
         "                      local date and time start there\n"
         "  --offline           the network reads as unreachable\n"
         "  --script FILE|-     run the commands of FILE (- for standard input); see README.md\n"
         "  --config FILE       the game's configuration (default: thola.json in the data folder)\n"
         "  --help              print this help and exit\n"
         "  --version           print the version and exit\n"
         "\n"
         "Commands:\n"
         "  sim                 play robot-only matches without a screen and print the statistics\n"
         "                      (--threads N: how many cores; default all)\n"
         "  promo-server        serve the maker's other games and the special offers from DIR\n"
         "  replay FILE         check a kept replay (replays/ in the data folder) against the rules\n"
         "                      and print its result; exit 2 when FILE is not a replay\n"
         "\n"
         "Keys:\n"
         "  Escape              back: closes the open popup; at the table asks to leave;\n"
         "                      in the lobby asks whether to quit\n"
         "  Enter               in a dialog, its default (or focused) button; in your hand, throws\n"
         "                      the raised card; on the winner popup, plays again\n"
         "  Tab, Shift+Tab      in a dialog, move the focus between its buttons (Space presses it)\n"
         "  Left, Right         in your hand, raise the previous / next card you may throw\n"
         "  Ctrl+A, Ctrl+C, Ctrl+V\n"
         "                      select all, copy, paste in a text field\n"
         "  F1                  How to Play, on every screen\n"
         "  F11                 fullscreen, or back to the window\n";
}

// Starting from a std::string makes the + signs join texts; two bare literals could not be added.
std::string VersionText() { return std::string("thola ") + THOLA_VERSION_TEXT + "\n"; }
