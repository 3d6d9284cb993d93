// Wake-ups a second and CPU of Thola's screens at rest in a real window, each
// beside its references in the same run: the floor (a bare SDL2 window on
// the software renderer waiting for events, bench_floor_window) and another
// build of the game (today's, say main before a change, built in a folder of
// its own) given with --reference. Every screen is reached the way a player
// reaches it, by a script in a real window (`thola --window --script`, its
// waits in real time) that ends in `state` and a long wait; from the state
// line on (and a second more to settle) the bench counts for a few seconds:
//   - wake-ups: the returns from SDL's event waits, that is the program's
//     loop woken by a timer or an event, counted by the preloaded probe;
//   - frames presented to the window;
//   - context switches of every thread (each present adds about one: the
//     loop waits for the X server's reply);
//   - CPU, all threads, as a share of one core.
// The screens: the resting lobby of a first start (the sign-in prompt over
// it), the lobby after declining the prompt, the human's turn of a quick
// play (Hints on) and the settings over that turn. Rounds run the programs
// in turns. Sound is the environment's (set SDL_AUDIODRIVER=dummy for a
// device that plays nothing).
//   xvfb-run -a bench_wakeups [--reference THOLA] [rounds] [seconds]
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace fs = std::filesystem;

namespace {

struct Screen {
  const char* name;
  const char* aim;
  std::string script;
};

const std::string kDeclinePrompt = "until-screen Dashboard\nuntil \"Sign in with\" 10\ntap gcancel\nwait 0.6\n";
const std::string kToTheTurn = kDeclinePrompt +
                               "tap settings\nwait 1\ntap hints\nwait 0.5\nback\nwait 1\n"
                               "tap playNow\nuntil-turn 60\nwait 1\n";
const std::string kThenRest = "state\nwait 86400\n";

std::vector<Screen> screens() {
  return {
      {"resting lobby, first start (sign-in prompt over it)", "<= 16 wake-ups, <= 0.5 % CPU",
       "until-screen Dashboard\nuntil \"Sign in with\" 10\nwait 1\n" + kThenRest},
      {"resting lobby, prompt declined", "<= 16 wake-ups, <= 0.5 % CPU", kDeclinePrompt + "wait 1\n" + kThenRest},
      {"human's turn, quick play, Hints on", "< 1 % CPU, wake-ups for what moves (nothing)", kToTheTurn + kThenRest},
      {"settings over the human's turn", "0 wake-ups", kToTheTurn + "tap settings\nwait 1\n" + kThenRest},
  };
}

struct Sample {
  double wakes = 0, presents = 0, switches = 0, cpu = 0;  // a second; cpu in % of a core
  bool ok = false;
};

// The probe's two shared counters: event waits returned, presents.
class Counts {
 public:
  explicit Counts(const fs::path& file) : file_(file) {
    std::ofstream(file_, std::ios::binary) << std::string(2 * sizeof(uint64_t), '\0');
    if (FILE* f = std::fopen(file_.c_str(), "r+")) {
      void* p = mmap(nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fileno(f), 0);
      std::fclose(f);
      if (p != MAP_FAILED) counts_ = static_cast<std::atomic<uint64_t>*>(p);
    }
  }
  ~Counts() {
    if (counts_) munmap(counts_, 2 * sizeof(uint64_t));
    fs::remove(file_);
  }
  Counts(const Counts&) = delete;
  Counts& operator=(const Counts&) = delete;
  uint64_t wakes() const { return counts_ ? counts_[0].load() : 0; }
  uint64_t presents() const { return counts_ ? counts_[1].load() : 0; }
  const fs::path& file() const { return file_; }

 private:
  fs::path file_;
  std::atomic<uint64_t>* counts_ = nullptr;
};

Sample measure(bench::Child& child, const Counts& counts, double seconds) {
  Sample s;
  const pid_t pid = child.pid();
  const uint64_t w0 = counts.wakes(), p0 = counts.presents();
  const long long t0 = bench::monotonicNs();
  const bench::SwitchCount c = bench::countSwitches(pid, seconds);
  const double wall = static_cast<double>(bench::monotonicNs() - t0) / 1e9;
  s.wakes = static_cast<double>(counts.wakes() - w0) / wall;
  s.presents = static_cast<double>(counts.presents() - p0) / wall;
  s.switches = static_cast<double>(c.switches) / wall;
  s.cpu = 100.0 * c.cpuSeconds / wall;
  s.ok = child.running();
  return s;
}

// Waits for the script's `state` line (a line that starts a JSON object).
bool reachedState(const fs::path& out, bench::Child& child, double limit) {
  const long long end = bench::monotonicNs() + static_cast<long long>(limit * 1e9);
  while (bench::monotonicNs() < end) {
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '{') return true;
    if (waitpid(child.pid(), nullptr, WNOHANG) != 0) return false;
    bench::sleepSeconds(0.1);
  }
  return false;
}

Sample gameSample(const std::string& binary, const Screen& screen, double seconds, int run) {
  const fs::path dir = fs::temp_directory_path() / ("thola-bench-wakeups-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(run));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "rest.txt", out = dir / "out.txt";
  std::ofstream(script) << screen.script;
  Sample s;
  {
    Counts counts(dir / "counts");
    bench::Child child({binary, "--window", "--seed", "7", "--now", "2026-03-14 09:00:00", "--data-dir",
                        (dir / "data").string(), "--cloud-dir", (dir / "cloud").string(), "--script", script.string()},
                       {{"THOLA_PROBE_COUNTS", counts.file().string()}}, false, out.string());
    if (reachedState(out, child, 90)) {
      bench::sleepSeconds(1.0);
      s = measure(child, counts, seconds);
    } else {
      std::fprintf(stderr, "%s did not reach \"%s\"\n", binary.c_str(), screen.name);
    }
  }
  fs::remove_all(dir);
  return s;
}

Sample floorSample(double seconds, int run) {
  Counts counts(fs::temp_directory_path() / ("thola-bench-wakeups-floor-" + std::to_string(getpid()) + "-" +
                                             std::to_string(run)));
  bench::Child floor({THOLA_FLOOR_BINARY, "600"}, {{"THOLA_PROBE_COUNTS", counts.file().string()}}, false);
  bench::sleepSeconds(1.5);  // open, presented, waiting
  return measure(floor, counts, seconds);
}

struct Column {
  std::vector<double> wakes, presents, switches, cpu;
  int failed = 0;
  void add(const Sample& s) {
    if (!s.ok) {
      ++failed;
      return;
    }
    wakes.push_back(s.wakes);
    presents.push_back(s.presents);
    switches.push_back(s.switches);
    cpu.push_back(s.cpu);
  }
};

void printRow(const char* who, const Column& c) {
  std::printf("    %-24s wake-ups %s   frames %s   switches %s   CPU %s %%%s\n", who,
              bench::spreadText(bench::spread(c.wakes), "%.2f").c_str(),
              bench::spreadText(bench::spread(c.presents), "%.2f").c_str(),
              bench::spreadText(bench::spread(c.switches), "%.1f").c_str(),
              bench::spreadText(bench::spread(c.cpu), "%.2f").c_str(),
              c.failed ? (" (" + std::to_string(c.failed) + " runs failed)").c_str() : "");
}

}  // namespace

int main(int argc, char** argv) {
  std::string reference;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reference") == 0 && i + 1 < argc) reference = argv[++i];
    else args.push_back(argv[i]);
  }
  const int rounds = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 3;
  const double seconds = args.size() > 1 ? std::max(1.0, std::atof(args[1].c_str())) : 8.0;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_wakeups needs an X display: run it under xvfb-run -a\n");
    return 2;
  }
  const char* audio = std::getenv("SDL_AUDIODRIVER");
  std::printf("wake-ups a second (the loop woken from its wait), frames presented, context switches of every\n"
              "thread (a second) and CPU (%% of a core) of screens at rest in a real window on DISPLAY=%s,\n"
              "SDL_AUDIODRIVER=%s; %d interleaved rounds of %.0f s (min / median / max)\n",
              std::getenv("DISPLAY"), audio ? audio : "unset", rounds, seconds);
  const std::vector<Screen> all = screens();
  Column floor;
  std::vector<Column> game(all.size()), before(all.size());
  int run = 0;
  for (int round = 0; round < rounds; ++round) {
    floor.add(floorSample(seconds, run++));
    for (size_t k = 0; k < all.size(); ++k) {
      // The two builds in turns, the first one changing each round.
      for (int turn = 0; turn < 2; ++turn) {
        const bool ours = ((round + turn) % 2 == 0);
        if (!ours && reference.empty()) continue;
        const Sample s = gameSample(ours ? THOLA_BINARY : reference, all[k], seconds, run++);
        (ours ? game : before)[k].add(s);
      }
    }
  }
  printRow("floor (bare SDL window)", floor);
  bool failed = floor.failed > 0;
  for (size_t k = 0; k < all.size(); ++k) {
    std::printf("  %s (aim %s)\n", all[k].name, all[k].aim);
    if (!reference.empty()) printRow("reference build", before[k]);
    printRow("this build", game[k]);
    failed = failed || game[k].failed > 0 || before[k].failed > 0;
  }
  if (reference.empty()) std::printf("(no --reference build given)\n");
  return failed ? 1 : 0;
}
