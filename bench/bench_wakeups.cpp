// Wake-ups a second of a still screen in a real window, against the floor (a
// bare SDL2 window on the software renderer, bench_floor_window, waiting for
// events): the context switches of every thread, from /proc/PID/task, over a
// few seconds in which nothing moves and no sound plays.
// The still screen: the lobby, reached from a fresh data folder through the
// splash, with its decorations stopped (the rays' rotation and the shine
// sweeps taken away, the timed bonus's countdown paused), and the sign-in
// prompt of a first lobby open over it. The game runs in a child process of
// its own (forked before anything opens), so nothing of this program is
// counted; the window loop there waits for events as the game's own loop does.
// The resting lobby as a player sees it (its decorations running) is counted
// too, in the same rounds.
// Sound: the environment's (without a device the audio subsystem closes),
// and once more with SDL's dummy audio driver (a device that plays nothing).
// Run it under Xvfb for a real X server:
//   xvfb-run -a bench_wakeups [rounds] [seconds]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_lobby.h"
#include "bench_options.h"
#include "child_process.h"
#include "lobby/rotate.h"
#include "lobby/shine.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "progression/timer_controller.h"

namespace fs = std::filesystem;

namespace {

void stopDecorations(platform::Element& e, std::vector<platform::Element*>& shines) {
  if (auto* rotate = dynamic_cast<Rotate*>(&e)) rotate->setEnabled(false);
  if (dynamic_cast<ShineAnimation*>(&e)) shines.push_back(&e);
  for (const auto& child : e.children()) stopDecorations(*child, shines);
}

// The child: the game to a still lobby, one byte on `ready`, then the window
// loop with nothing to end it (the parent kills the process).
[[noreturn]] void runStillGame(int ready, const fs::path& data, bool stop) {
  auto options = BenchOptions(platform::PlatformOptions::Backend::Window, data);
  options.sound = true;
  GameApp app(options);
  auto& p = app.platform();
  p.runLoop(UntilLobbyStood(p, 1.0));
  if (p.screens().current() != "Dashboard") _exit(3);
  if (stop) {
    std::vector<platform::Element*> shines;
    stopDecorations(p.scene().root(), shines);
    for (auto* shine : shines) shine->destroy();
    if (TimerController::Inst) TimerController::Inst->OnApplicationPause(true);
  }
  // A second for the last changes to be drawn, then still.
  using Clock = std::chrono::steady_clock;
  const auto stopped = Clock::now();
  p.runLoop([&] { return Clock::now() - stopped < std::chrono::seconds(1); });
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(4);
  p.runLoop({});
  _exit(0);
}

struct Sample {
  double perSecond = -1;
  std::set<std::string> threads;
};

Sample countFor(pid_t pid, double seconds) {
  const auto t0 = std::chrono::steady_clock::now();
  const bench::SwitchCount c = bench::countSwitches(pid, seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {static_cast<double>(c.switches) / wall, c.threads};
}

std::string names(const std::set<std::string>& threads) {
  std::string out;
  for (const auto& t : threads) out += (out.empty() ? "" : ", ") + t;
  return out.empty() ? "none" : out;
}

Sample gameSample(const bench::EnvChanges& env, double seconds, bool still = true) {
  const auto data = fs::temp_directory_path() / ("thola-bench-wakeups-" + std::to_string(getpid()));
  fs::remove_all(data);
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    for (const auto& [name, value] : env) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    runStillGame(fds[1], data, still);
  }
  close(fds[1]);
  char byte = 0;
  Sample s;
  // The child's loop goes to sleep right after it signals (one switch, not a
  // wake-up): the count starts a moment later.
  if (read(fds[0], &byte, 1) == 1) {
    bench::sleepSeconds(0.5);
    s = countFor(pid, seconds);
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    std::fprintf(stderr, "the game ended before a still lobby (status %d)\n", status);
    close(fds[0]);
    fs::remove_all(data);
    return s;
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(data);
  return s;
}

Sample floorSample(const bench::EnvChanges& env, double seconds) {
  bench::Child floor({THOLA_FLOOR_BINARY, "600"}, env, false);
  bench::sleepSeconds(1.5);  // open, presented, waiting
  return countFor(floor.pid(), seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 5.0;
  UseDummyVideoWithoutDisplay();
  const char* display = std::getenv("DISPLAY");
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const char* audio = std::getenv("SDL_AUDIODRIVER");
  std::printf("wake-ups a second of the lobby under the sign-in prompt: still (decorations stopped) and resting\n"
              "(as it is: the rays, the shines, the countdown), against a bare SDL window,\n"
              "%s, %d interleaved rounds of %.0f s (min / median / max), every thread counted\n",
              video ? (std::string("SDL_VIDEODRIVER=") + video).c_str()
                    : (std::string("x11 window on DISPLAY=") + (display ? display : "?")).c_str(),
              rounds, seconds);
  struct Sound {
    std::string name;
    bench::EnvChanges env;
  };
  const std::vector<Sound> sounds = {
      {std::string("sound as the environment gives it (SDL_AUDIODRIVER=") + (audio ? audio : "unset") + ")", {}},
      {"SDL_AUDIODRIVER=dummy (a sound device that plays nothing)", {{"SDL_AUDIODRIVER", "dummy"}}},
  };
  bool failed = false;
  for (const Sound& sound : sounds) {
    // The floor, the still screen and the resting lobby as it is, in turns.
    std::vector<double> counts[3];
    std::set<std::string> threads[3];
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < 3; ++k) {
        const int who = (round + k) % 3;
        const Sample s = who == 0 ? floorSample(sound.env, seconds) : gameSample(sound.env, seconds, who == 1);
        if (s.perSecond < 0) {
          failed = true;
          continue;
        }
        counts[who].push_back(s.perSecond);
        threads[who].insert(s.threads.begin(), s.threads.end());
      }
    }
    std::printf("  %s\n", sound.name.c_str());
    std::printf("    floor (bare SDL window):       %s a second (threads: %s)\n",
                bench::spreadText(bench::spread(counts[0]), "%.2f").c_str(), names(threads[0]).c_str());
    std::printf("    the lobby, decorations stopped: %s a second (threads: %s) (aim 0)\n",
                bench::spreadText(bench::spread(counts[1]), "%.2f").c_str(), names(threads[1]).c_str());
    std::printf("    the resting lobby as it is:    %s a second (threads: %s) (aim <= 16)\n",
                bench::spreadText(bench::spread(counts[2]), "%.2f").c_str(), names(threads[2]).c_str());
  }
  if (failed) std::printf("some runs did not reach the still lobby\n");
  return failed ? 1 : 0;
}
