// The command line and the script runner, through the real binary and in-process.
#include <algorithm>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "../platform/test_temp_folder.h"
#include "app/options.h"
#include "platform/files.h"
#include "game_harness.h"
#include "readme_script.h"
#include "run_binary.h"

namespace {

using testbin::Run;
using testbin::thola;

// Calls the parser in-process, so nothing starts and nothing is written. Passing every option at
// once also shows that they don't disturb each other.
TEST(CommandLine, ParsesEveryOption) {
  auto cl = ParseCommandLine({"--offscreen", "--data-dir", "/tmp/x", "--seed", "42", "--now",
                              "2026-01-02 03:04:05", "--offline", "--script", "-"});
  // Must be an ASSERT: the checks below dereference optional values, which is undefined when
  // parsing stopped early and left them empty.
  ASSERT_EQ(cl.action, CommandLine::Action::Run) << cl.error;
  EXPECT_EQ(cl.options.backend, platform::PlatformOptions::Backend::Offscreen);
  EXPECT_EQ(*cl.options.dataDir, "/tmp/x");
  EXPECT_EQ(*cl.options.seed, 42u);
  EXPECT_EQ(*cl.options.now, "2026-01-02 03:04:05");
  EXPECT_TRUE(cl.options.offline);
  EXPECT_EQ(*cl.options.script, "-");
  // The backend depends on what else was given: no arguments mean a window, a script alone turns
  // that into headless, and an explicit --window wins over the script's default.
  EXPECT_EQ(ParseCommandLine({}).options.backend, platform::PlatformOptions::Backend::Window);
  EXPECT_EQ(ParseCommandLine({"--script", "a.txt"}).options.backend, platform::PlatformOptions::Backend::Headless);
  EXPECT_EQ(ParseCommandLine({"--window", "--script", "a.txt"}).options.backend,
            platform::PlatformOptions::Backend::Window);
  // The words after "sim" are handed on as they stand, without "sim" itself, for the simulator to
  // read.
  EXPECT_EQ(ParseCommandLine({"sim", "--seats", "4"}).simArgs, (std::vector<std::string>{"--seats", "4"}));
}

TEST(CommandLine, RejectsBadInput) {
  // Each entry is a complete argument list with one thing wrong: an unknown option, a missing
  // value, a seed that is negative or has trailing letters, a month 13, a 30 February, an hour 25,
  // a date without a time, two backends at once, or a stray word.
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"}, {"--seed"}, {"--seed", "-3"}, {"--seed", "12x"}, {"--now", "2026-13-01 00:00:00"},
      {"--now", "2026-02-30 10:00:00"}, {"--now", "2026-01-01 25:00:00"}, {"--now", "2026-01-01"},
      {"--now", "yesterday"}, {"--data-dir"}, {"--script"}, {"--headless", "--offscreen"}, {"--window", "--offscreen"}, {"extra"}};
  for (const auto& args : bad) {
    auto cl = ParseCommandLine(args);
    // Reading args[0] needs every list above to hold at least one word; the second is printed
    // where there is one.
    EXPECT_EQ(cl.action, CommandLine::Action::Error) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    EXPECT_FALSE(cl.error.empty());
  }
}

TEST(Binary, HelpAndVersionExitZero) {
  auto help = thola("--help");
  EXPECT_EQ(help.status, 0);
  // Every option, both commands with theirs, and the keys.
  for (const char* word : {"--headless", "--offscreen", "--window", "--data-dir", "--cloud-dir", "--seed", "--now",
                           "--offline", "--script", "--config", "--help", "--version", "thola sim", "--seats",
                           "--mode", "--matches", "--threads", "--json", "--trace", "--robots", "--expert-playouts", "--expert-loser-penalty",
                           "thola promo-server", "--dir", "--port", "--host", "Escape", "Enter", "Tab, Shift+Tab",
                           "Left, Right", "Ctrl+A", "F1", "F11"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  auto version = thola("--version");
  EXPECT_EQ(version.status, 0);
  // Compares the whole output, so one extra line printed at start-up fails here too.
  EXPECT_EQ(version.out, "thola 1.0\n");
}

TEST(Binary, UnknownOptionOrBadValueExitsTwo) {
  auto r = thola("--bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("unknown option \"--bogus\""), std::string::npos);
  EXPECT_EQ(thola("--seed banana").status, 2);
  // The option is well formed here; it is the file it names that doesn't exist, and that ends with
  // 2 as well.
  EXPECT_EQ(thola("--headless --script /nonexistent/script.txt").status, 2);
}

// A data folder that is a file, or a script that is a folder, used to run
// anyway (in another folder, or with nothing run) and end with 0.
TEST(Binary, PathsOfTheWrongKindExitTwo) {
  platform::testing::TempFolder dir;
  const auto file = dir / "plain.txt";
  std::ofstream(file) << "x";
  struct Case {
    std::string args, says;
  };
  // One wrong path per case: a file given as the data folder, a folder that would have to lie
  // below a file, and a folder given as the script. The last one gets a usable data folder, so the
  // script alone can be the cause.
  const Case cases[] = {
      {"--headless --data-dir " + file.string(), "is not a folder"},
      {"--headless --data-dir " + (file / "below").string(), "cannot be made"},
      {"--headless --data-dir " + (dir / "data").string() + " --script " + dir.path().string(), "is a folder"},
  };
  for (const auto& c : cases) {
    const auto r = thola(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // A refused path must not be answered by making a default folder beside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "thola-data"));
}

// Huge or non-finite waits, limits and slider values reached undefined
// float-to-integer conversions.
TEST(Binary, OutOfRangeScriptValuesExitTwo) {
  platform::testing::TempFolder dir;
  // The slider cases first walk through the private table screens, because the slider must be
  // showing before its value is looked at.
  for (const char* bad : {"wait 1e308", "wait 1e20", "wait nan", "wait inf", "until Guest 1e308",
                          "until-screen Dashboard 1e20", "until-turn nan", "tap private\nwait 0.6\ntap seats4\nwait 0.6\nslide bootSlider 1e20",
                          "tap private\nwait 0.6\ntap seats4\nwait 0.6\nslide bootSlider nan"}) {
    const auto script = dir / "s.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the binary reads it. Opening it again truncates it, so each round holds its own
    // bad line only.
    std::ofstream(script) << "until-screen Dashboard 10\n" << bad << "\n";
    const auto r = thola("--headless --offline --data-dir " + (dir / "data").string() + " --script " + script.string());
    // 2 means the script holds a value that can't be used; a well-formed line whose expectation
    // isn't met ends with 1, as in AFailingScriptLineEndsNonZeroNamingTheLine.
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
    EXPECT_NE(r.out.find("s.txt:"), std::string::npos) << r.out;
  }
}

TEST(Binary, AWindowWithoutADisplaySaysSoAndExitsTwo) {
  platform::testing::TempFolder dir;
  // The second argument changes the environment of the run: these variables are unset so that a
  // desktop running the tests can't lend its display.
  auto r = thola("--data-dir " + dir.path().string(), "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless / --offscreen\n");
}

TEST(Binary, AFailingScriptLineEndsNonZeroNamingTheLine) {
  platform::testing::TempFolder dir;
  const auto script = dir / "s.txt";
  std::ofstream(script) << "# lobby first\nuntil-screen Dashboard 10\n\nexpect-text No Such Words\nstate\n";
  auto r = thola("--headless --data-dir " + (dir / "data").string() + " --script " + script.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("s.txt:4: expect-text No Such Words:"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"screen\""), std::string::npos);  // the state line never ran
}

TEST(Binary, AScriptRunsEndToEndAndSaves) {
  platform::testing::TempFolder dir;
  const auto data = dir / "data";
  const auto script = dir / "s.txt";
  // The line after quit would fail if it ran, so the exit status of 0 also proves that quit ends
  // the script.
  std::ofstream(script) << "until-screen Dashboard 10\nexpect-text Guest\nwait 0.6\ntap gcancel\nwait 0.5\ntap settings\nwait 0.6\n"
                           "tap vibrate\n"
                           "state\nquit\nexpect-text never reached\n";
  // "--script -" reads the script from standard input, which the redirection fills from the file.
  auto r = thola("--headless --seed 9 --now \"2026-03-14 09:26:53\" --offline --data-dir " + data.string() +
                 " --script - < " + script.string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The state is printed as one line of JSON among other output: cut from its opening brace to the
  // next line end before parsing.
  const auto at = r.out.find("{\"screen\"");
  ASSERT_NE(at, std::string::npos) << r.out;
  auto state = platform::parseJson(r.out.substr(at, r.out.find('\n', at) - at));
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ((*state)["screen"], "Dashboard");
  EXPECT_EQ((*state)["popups"], platform::Json::array({"SettingUI"}));
  EXPECT_EQ((*state)["settings"]["session"], 2);
  EXPECT_EQ((*state)["profile"]["myInfo"]["chip"], 100000);
  EXPECT_EQ((*state)["level"], 1);
  // Quit saved the switch.
  auto saved = platform::parseJson(*platform::readFile(data / "prefs.json"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((*saved)["vibrate"], 0);
  EXPECT_TRUE(saved->contains("playerInfo"));
}

using ScriptTest = GameHarness;

TEST_F(ScriptTest, EscapeInTheLobbyAsksToQuitEnterTakesTheDefaultAndF1OpensHowToPlayAnywhere) {
  startInLobby();
  // Asks for a fresh state on each call and counts instead of searching, so a second copy of the
  // popup would show as 2.
  const auto popups = [this] {
    const auto p = state()["popups"];
    return static_cast<int>(std::count(p.begin(), p.end(), "RulesScript"));
  };
  run("key Escape\nwait 0.6");
  auto alerts = state()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Quit Game");
  EXPECT_EQ(alerts[0]["buttons"], platform::Json::array({"cancel", "yes"}));
  run("key Escape\nwait 0.5");  // Escape cancels the dialog
  EXPECT_TRUE(state()["alerts"].empty());
  EXPECT_FALSE(plat().quitRequested());

  run("key F1\nwait 0.6\nkey F1\nwait 0.6");
  EXPECT_EQ(popups(), 1) << "F1 opens How to Play once";
  run("key Escape\nwait 0.7");
  EXPECT_EQ(popups(), 0);
  run("tap settings\nwait 0.6\nkey F1\nwait 0.6");
  EXPECT_EQ(popups(), 1) << "over the settings";
  // The first Escape closes How to Play and the second the settings beneath it; only then can
  // playNow be tapped.
  run("key Escape\nwait 0.7\nkey Escape\nwait 0.7\ntap playNow\nuntil-screen Playing 10\nkey F1\nwait 0.6");
  EXPECT_EQ(popups(), 1) << "at the table";
  run("key Escape\nwait 0.7");

  // The steps above end at the table, so a new start is needed to get the lobby's quit dialog
  // again.
  startInLobby();
  run("key Escape\nwait 0.6\nkey Enter");
  EXPECT_TRUE(plat().quitRequested()) << "Enter takes the dialog's default: Yes";
}

TEST_F(ScriptTest, TheReadmesPrivateTableScriptRunsAsWritten) {
  const std::string script = ReadmeScript("Example, `private.txt`");
  // Guards against a README block that was renamed or emptied: an empty script would run without a
  // failure.
  ASSERT_NE(script.find("tap gcancel"), std::string::npos);
  // Seed and clock are fixed so that the run comes out the same each time.
  start({.seed = 7, .now = "2026-03-14 09:00:00"});
  run(script);
  EXPECT_TRUE(state()["alerts"].empty());
  EXPECT_EQ(state()["table"]["numOfPlayer"], 5);
}

TEST_F(ScriptTest, ParsesWordsQuotesAndComments) {
  // Quotes keep "Boot Amount : 1M" together as one word, and the line number is carried along for
  // error messages.
  auto l = ScriptRunner::parse("  until \"Boot Amount : 1M\" 5  # wait for it", 3);
  EXPECT_EQ(l.command, "until");
  EXPECT_EQ(l.words, (std::vector<std::string>{"Boot Amount : 1M", "5"}));
  EXPECT_EQ(l.number, 3);
  EXPECT_TRUE(ScriptRunner::parse("# only a comment", 1).command.empty());
  // Inside quotes a # is text, not the start of a comment, and rest comes without the quotes.
  EXPECT_EQ(ScriptRunner::parse("tap \"#odd\"", 1).rest, "#odd");
}

// line() returns the reason for a failure, or an empty string when the command succeeded.
TEST_F(ScriptTest, FailuresSayWhy) {
  start();
  EXPECT_NE(line("frobnicate"), "");
  EXPECT_NE(line("wait"), "");
  EXPECT_NE(line("wait -1"), "");
  EXPECT_NE(line("tap nothingHere"), "");
  EXPECT_NE(line("until-screen Nowhere 0.5"), "");
  EXPECT_EQ(line("until Never Shown 0.5"), "\"Never Shown\" did not show within 0.5 s");
  EXPECT_NE(line("screenshot /tmp/x.png"), "");  // headless draws nothing
  // The limit may be left out. This also shows that the failures above did not stop the runner.
  EXPECT_EQ(line("until-screen Dashboard"), "");
  EXPECT_EQ(line("until Guest 1"), "");
}

TEST_F(ScriptTest, ExtensionsAddCommandsAndStateFields) {
  start();
  // A command reports failure through the string it returns, so the empty one here means success.
  runner->addCommand("hello", [](ScriptRunner& r, const ScriptLine& l) -> std::string {
    r.out() << "hi " << l.rest << "\n";
    return {};
  });
  // The field is given as a function, and its result appears in the state under the name.
  runner->addStateField("extra", [] { return platform::Json(7); });
  EXPECT_EQ(line("hello there"), "");
  EXPECT_NE(out.str().find("hi there"), std::string::npos);
  EXPECT_EQ(state()["extra"], 7);
}

TEST_F(ScriptTest, PauseSavesAndAForcedKillKeepsIt) {
  startInLobby();
  // Set in memory only, and unlike the 100000 a new profile has, so finding it after the restart
  // proves that pause wrote it.
  gs()._profileInfo.myInfo->chip = 4321;
  run("pause\nresume");
  start();  // forced kill, then a new run
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, 4321);
}

// In a window, an address the desktop's opener cannot open (no handler
// installed: xdg-open exits 3, complaining on its standard error) gets a
// toast, and the opener's complaint never reaches the game's output.
TEST(WindowRun, AnAddressNothingCanOpenIsToldByAToastAndTheOpenersMessagesStayOut) {
  platform::testing::TempFolder folder;
  const auto fake = folder.path() / "bin";
  std::filesystem::create_directories(fake);
  // Stands in for the desktop's opener: it complains on standard error and exits with 3, whatever
  // the machine has installed.
  std::ofstream(fake / "xdg-open") << "#!/bin/sh\necho \"xdg-open: no method available for opening $1\" >&2\nexit 3\n";
  std::filesystem::permissions(fake / "xdg-open", std::filesystem::perms::owner_all);
  std::ofstream(folder.path() / "s.txt") << "until-screen Dashboard 10\nwait 0.8\ntap gcancel\nwait 0.5\n"
                                            "tap moregame\nuntil \"Nothing on this computer can open this page.\" 5\nquit\n";
  const std::string path = fake.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  // SDL's dummy video driver lets the window backend run without a display.
  const testbin::Run r = thola("--window --offline --data-dir " + (folder.path() / "data").string() + " --cloud-dir " +
                          (folder.path() / "cloud").string() + " --script " + (folder.path() / "s.txt").string(),
                      "PATH=" + path + " SDL_VIDEODRIVER=dummy");
  EXPECT_EQ(r.status, 0) << r.out;
  // The game's own message must be in the output while the opener's is not; checking only the
  // second would pass if the opener had never been called.
  EXPECT_NE(r.out.find("the desktop could not open"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no method available"), std::string::npos) << r.out;
}

}  // namespace
