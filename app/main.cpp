// thola: the game, its scriptable headless run and the simulator.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_folder_guard.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/replay_command.h"
#include "app/script_runner.h"
#include "app/sim_command.h"
#include "platform/files.h"

namespace {

// `thola promo-server ARGS` is the program beside this one, run in its place
// with ARGS; only when it cannot start does this return (2, with a line why).
int RunPromoServerProgram(char** argv) {
  std::error_code ec;
  // On Linux this link names the running executable itself, so the sibling is found even when
  // argv[0] is a bare name from PATH; argv[0] is only the fallback. /opt/g/thola gives
  // /opt/g/thola-promo-server.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto program = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "thola-promo-server";
  std::vector<char*> args{const_cast<char*>(program.c_str())};
  // Skips the program name and "promo-server": `thola promo-server --port 9000` passes on --port
  // and 9000. Both argv and execv's list end with a null pointer.
  for (char** a = argv + 2; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  // A successful execv replaces the process without flushing its streams.
  std::cout.flush();
  execv(program.c_str(), args.data());
  std::cerr << "thola: cannot start " << program.string() << ": " << std::strerror(errno) << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "promo-server") return RunPromoServerProgram(argv);
  const CommandLine cl = ParseCommandLine(args);
  switch (cl.action) {
    case CommandLine::Action::Help:
      std::cout << UsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << VersionText();
      return 0;
    case CommandLine::Action::Error:
      std::cerr << "thola: " << cl.error << "\nTry 'thola --help' for more information.\n";
      return 2;
    case CommandLine::Action::Sim:
      return RunSimCommand(cl.simArgs, std::cout, std::cerr);
    case CommandLine::Action::Replay:
      return RunReplayCommand(cl.simArgs, std::cout, std::cerr);
    case CommandLine::Action::Run:
      break;
  }

  std::ifstream file;
  if (cl.options.script && *cl.options.script != "-") {
    file.open(*cl.options.script);
    if (!file) {
      std::cerr << "thola: cannot read the script \"" << *cl.options.script << "\"\n";
      return 2;
    }
  }

  if (cl.options.configFile) {
    // Opened without waiting: a FIFO or a device is refused here, not read.
    const platform::ReadableFile config(*cl.options.configFile);
    if (!config) {
      std::cerr << "thola: cannot read the configuration \"" << cl.options.configFile->string() << "\" ("
                << config.why() << ")\n";
      return 2;
    }
  }
  const auto dataFolderLock = LockDataFolder(cl.options, std::cerr);
  if (!dataFolderLock->held()) return LockFailureStatus(*dataFolderLock);
  GameApp app(GameApp::platformOptions(cl.options), std::nullopt, cl.options.configFile);
  if (app.platform().noDisplay()) {
    std::cerr << "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless / --offscreen\n";
    return 2;
  }
  if (!cl.options.script) return app.run();

  ScriptRunner runner(app, std::cout, std::cerr);
  const bool fromStdin = *cl.options.script == "-";
  const int status = runner.run(fromStdin ? std::cin : file, fromStdin ? "stdin" : *cl.options.script);
  // The end of a script ends the run as quitting would (the game saves).
  app.platform().quit();
  return status;
}
