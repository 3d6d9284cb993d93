// Simulator throughput: whole robot-only matches on the pure rules.
//
// One core: every table kind in turn on one thread; the figure is card plays a
// second over all tables, against the aim of 20 M. Threads: the same tables
// through `thola sim`'s runner on N threads with N times the matches, against
// one thread in the same round; the scaling is that speed-up over N, against
// the aim of 0.9. Rounds interleave the two, and each figure is reported with
// its min, median and max over the rounds, with the processor time the
// threads used (whether they slow one another) and the machine's load.
// The reference, in the same rounds: N separate processes (forked, started
// together), each playing one thread's share of the same match numbers on its
// own. They share no memory, allocator or cache line with one another, so
// their speed-up is what the machine gives N copies of this work; the threads'
// speed-up is printed against it beside the absolute one.
// Usage: bench_sim [matches-per-table] [threads] [rounds]   (20000, every core, 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "cards/sim_threads.h"
#include "cards/simulator.h"

namespace {

constexpr double kOneCoreAim = 20e6;  // card plays a second
constexpr double kScalingAim = 0.9;   // speed-up over threads

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

uint64_t TableSeed(int32_t mode, int32_t seats) { return 0x5eed + static_cast<uint64_t>(mode * 8 + seats); }

// The machine's 1-minute load average, or -1 where it cannot be read. Other
// programs' work takes cores from the threads, so the scaling is shown with it.
double LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (!file) return -1;
  double load = -1;
  if (std::fscanf(file, "%lf", &load) != 1) load = -1;
  std::fclose(file);
  return load;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Speed {
  double wall;  // card plays a second
  double cpu;   // card plays per second of processor time, over all threads
};

// Card plays a second over every table, each on `threads` threads.
Speed PlaysPerSecond(int64_t matchesPerTable, int32_t threads) {
  int64_t plays = 0;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      const rules::SimRun run{seats, static_cast<Varient>(m), TableSeed(m, seats), matchesPerTable};
      plays += rules::PlayMatchesOnThreads(run, threads).plays;
    }
  }
  const auto count = static_cast<double>(plays);
  return {count / Seconds(start), count / (ProcessCpuSeconds() - cpuStart)};
}

double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Card plays of matches [first, first + count) of every table, on this thread.
int64_t PlayShare(int64_t first, int64_t count) {
  int64_t plays = 0;
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      rules::Simulator simulator(seats, static_cast<Varient>(m), TableSeed(m, seats));
      for (int64_t match = first; match < first + count; ++match) simulator.PlayMatchNumber(match);
      plays += simulator.stats().plays;
    }
  }
  return plays;
}

// The same work as PlaysPerSecond(matchesPerTable * processes, processes),
// done by that many processes of one thread each; zero speeds if one failed.
Speed ProcessesPlaysPerSecond(int64_t matchesPerTable, int32_t processes) {
  int go[2], done[2];
  if (pipe(go) != 0) return {0, 0};
  if (pipe(done) != 0) {
    close(go[0]);
    close(go[1]);
    return {0, 0};
  }
  std::vector<pid_t> children;
  for (int32_t i = 0; i < processes; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char start = 0;
      // Every child waits until all exist: forking is not part of the figure.
      (void)!read(go[0], &start, 1);
      const int64_t plays = PlayShare(static_cast<int64_t>(i) * matchesPerTable, matchesPerTable);
      const bool sent = write(done[1], &plays, sizeof plays) == static_cast<ssize_t>(sizeof plays);
      _exit(sent ? 0 : 1);
    }
    if (pid > 0) children.push_back(pid);
  }
  close(go[0]);
  close(done[1]);
  const double cpuStart = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  close(go[1]);  // end of file: every child starts
  int64_t plays = 0;
  int reported = 0;
  for (int64_t part = 0; read(done[0], &part, sizeof part) == static_cast<ssize_t>(sizeof part); ++reported) {
    plays += part;
  }
  const double wall = Seconds(start);
  close(done[0]);
  bool allWell = reported == processes && static_cast<int32_t>(children.size()) == processes;
  for (const pid_t pid : children) {
    int status = 0;
    allWell = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allWell;
  }
  if (!allWell) return {0, 0};
  const auto count = static_cast<double>(plays);
  return {count / wall, count / (ChildrenCpuSeconds() - cpuStart)};
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t matches = argc > 1 ? std::max<int64_t>(1, std::atoll(argv[1])) : 20'000;
  const int32_t threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : rules::AvailableThreads();
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  // Per table on one core, once, for the table of figures.
  std::printf("%-12s %5s %12s %14s %10s\n", "mode", "seats", "matches/s", "card plays/s", "plays/match");
  for (int32_t m = 0; m < kVarientCount; ++m) {
    const auto mode = static_cast<Varient>(m);
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      rules::Simulator simulator(seats, mode, TableSeed(m, seats));
      simulator.PlayMatches(matches / 20);  // warm the caches
      const int64_t playsBefore = simulator.stats().plays;
      const auto start = std::chrono::steady_clock::now();
      simulator.PlayMatches(matches);
      const double seconds = Seconds(start);
      const int64_t plays = simulator.stats().plays - playsBefore;
      std::printf("%-12s %5d %12.0f %14.0f %10.1f\n", VarientName(mode).data(), seats,
                  static_cast<double>(matches) / seconds, static_cast<double>(plays) / seconds,
                  static_cast<double>(plays) / static_cast<double>(matches));
    }
  }

  std::vector<double> oneCore, scaling, perCpu, reference, againstReference, referenceCpu;
  const double loadBefore = LoadAverage();
  for (int round = 0; round < rounds; ++round) {
    // Alternated, so a change in the machine's load falls on both sides.
    const bool processesFirst = round % 2 == 1;
    const Speed single = PlaysPerSecond(matches, 1);
    Speed separate{};
    if (processesFirst) separate = ProcessesPlaysPerSecond(matches, threads);
    const Speed many = PlaysPerSecond(matches * threads, threads);
    if (!processesFirst) separate = ProcessesPlaysPerSecond(matches, threads);
    oneCore.push_back(single.wall);
    scaling.push_back(many.wall / single.wall / threads);
    perCpu.push_back(many.cpu / single.cpu);
    if (separate.wall > 0) {
      reference.push_back(separate.wall / single.wall / threads);
      againstReference.push_back(many.wall / separate.wall);
      referenceCpu.push_back(separate.cpu / single.cpu);
    }
  }
  const double loadAfter = LoadAverage();
  const Spread one = SpreadOf(oneCore);
  const Spread scale = SpreadOf(scaling);
  const Spread cpu = SpreadOf(perCpu);
  std::printf("\none core, all tables (%d rounds of %lld matches per table):\n", rounds,
              static_cast<long long>(matches));
  std::printf("  card plays/s  min %.2f M  median %.2f M  max %.2f M\n", one.min / 1e6, one.median / 1e6,
              one.max / 1e6);
  std::printf("  reference (aim) %.2f M   ratio to aim  min %.2f  median %.2f  max %.2f\n", kOneCoreAim / 1e6,
              one.min / kOneCoreAim, one.median / kOneCoreAim, one.max / kOneCoreAim);
  std::printf("%d threads against 1 thread in the same round (each thread plays %lld matches per table):\n",
              threads, static_cast<long long>(matches));
  std::printf("  speed-up / threads  min %.2f  median %.2f  max %.2f   (speed-up median %.2f x)\n", scale.min,
              scale.median, scale.max, scale.median * threads);
  std::printf("  reference (aim) %.2f   ratio to aim  min %.2f  median %.2f  max %.2f\n", kScalingAim,
              scale.min / kScalingAim, scale.median / kScalingAim, scale.max / kScalingAim);
  // Near 1 when the threads do not slow one another (nothing shared, no
  // contention): a wall-clock shortfall then comes from cores other programs hold.
  std::printf("  card plays per processor second, %d threads over 1:  min %.2f  median %.2f  max %.2f\n", threads,
              cpu.min, cpu.median, cpu.max);
  if (!reference.empty()) {
    const Spread ref = SpreadOf(reference);
    const Spread against = SpreadOf(againstReference);
    const Spread refCpu = SpreadOf(referenceCpu);
    std::printf("%d separate processes of one thread, the same matches, in the same rounds (reference):\n", threads);
    std::printf("  speed-up / processes  min %.2f  median %.2f  max %.2f   (speed-up median %.2f x)\n", ref.min,
                ref.median, ref.max, ref.median * threads);
    std::printf("  card plays per processor second, %d processes over 1 thread:  min %.2f  median %.2f  max %.2f\n",
                threads, refCpu.min, refCpu.median, refCpu.max);
    std::printf("  threads' speed-up / the processes'  min %.2f  median %.2f  max %.2f   (1.00: all the machine gives)\n",
                against.min, against.median, against.max);
  } else {
    std::printf("separate processes (reference): could not be started\n");
  }
  std::printf("  machine load average (1 min) before %.2f, after %.2f, on %d cores\n", loadBefore, loadAfter,
              rules::AvailableThreads());
  return 0;
}
