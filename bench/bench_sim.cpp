// Simulator throughput: whole robot-only matches on the pure rules.
//
// One core: every table kind in turn on one thread; the figure is card plays a
// second over all tables, against the aim of 20 M. Threads: the same tables
// through `thola sim`'s runner on N threads with N times the matches, against
// one thread; the scaling is that speed-up over N, against the aim of 0.9.
// The reference: N separate processes (forked, started together) playing the
// same match numbers, each taking the next 64 from a counter in a shared
// mapping as the runner's threads do. Apart from that counter they share no
// memory, allocator or cache line with one another, so their speed-up is what
// the machine gives N copies of this work split the same way; the threads'
// speed-up is printed against it beside the absolute one.
// A round plays each table in turn on one thread, on N threads and in N
// processes, so a change in the machine's load falls on all three alike; each
// figure is reported with its min, median and max over the rounds, with the
// processor time used (whether the players slow one another), the cores other
// programs kept busy during the round (taken from the machine's own
// counters), and a clock probe: a register-only loop on one core while the
// other N - 1 play matches, against the same loop alone, which shows how much
// of its pace the machine gives a core when every core is busy. The scaling is
// printed again over the quiet rounds alone (other programs under a quarter of
// a core), where it shows what the threads do when nothing else takes a core.
// Usage: bench_sim [matches-per-table] [threads] [rounds]   (20000, every core, 15)
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>
#include <vector>

#include "cards/sim_threads.h"
#include "cards/simulator.h"

namespace {

constexpr double kOneCoreAim = 20e6;  // card plays a second
constexpr double kScalingAim = 0.9;   // speed-up over threads
// A round in which other programs kept fewer cores than this busy counts as
// quiet: each core they hold takes about 1/N off the threads' speed-up.
constexpr double kQuietCores = 0.25;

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

// Card plays, and the wall and processor seconds they took.
struct Sample {
  int64_t plays = 0;
  double wall = 0;
  double cpu = 0;

  void add(const Sample& other) {
    plays += other.plays;
    wall += other.wall;
    cpu += other.cpu;
  }
  double perSecond() const { return static_cast<double>(plays) / wall; }
  double perCpuSecond() const { return static_cast<double>(plays) / cpu; }
};

rules::SimRun Table(int32_t mode, int32_t seats, int64_t matches) {
  return {seats, static_cast<Varient>(mode), TableSeed(mode, seats), matches};
}

// One table on `threads` threads through `thola sim`'s runner.
Sample OnThreads(const rules::SimRun& run, int32_t threads) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  const int64_t plays = rules::PlayMatchesOnThreads(run, threads).plays;
  return {plays, Seconds(start), ProcessCpuSeconds() - cpuStart};
}

double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Processor seconds the whole machine has spent busy since it started (every
// core, this program's work too), or -1 where /proc/stat cannot be read.
double MachineBusySeconds() {
  std::FILE* file = std::fopen("/proc/stat", "r");
  if (!file) return -1;
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
  const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                               &iowait, &irq, &softirq, &steal);
  std::fclose(file);
  if (read != 8) return -1;
  return static_cast<double>(user + nice + system + irq + softirq + steal) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The next match numbers for players in separate processes: a counter in a
// mapping the processes share, made before they are forked.
class SharedMatchCounter {
 public:
  SharedMatchCounter() {
    void* page = mmap(nullptr, sizeof(Counter), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) counter_ = new (page) Counter{0};
  }
  ~SharedMatchCounter() {
    if (counter_) munmap(counter_, sizeof(Counter));
  }
  SharedMatchCounter(const SharedMatchCounter&) = delete;
  SharedMatchCounter& operator=(const SharedMatchCounter&) = delete;

  bool ready() const { return counter_ != nullptr; }
  int64_t take(int64_t count) { return counter_->fetch_add(count, std::memory_order_relaxed); }

 private:
  using Counter = std::atomic<int64_t>;
  static_assert(Counter::is_always_lock_free, "a lock would not be shared between processes");
  Counter* counter_ = nullptr;
};

// The same matches as OnThreads(run, processes), played by that many
// processes of one thread each. Like the runner's threads, each takes the
// next 64 match numbers as it finishes its last, so a process on a busy core
// leaves its share to the others; that counter is all they share. Zero plays
// if one failed.
Sample InProcesses(const rules::SimRun& run, int32_t processes) {
  constexpr int64_t kMatchesPerTake = 64;  // as the runner takes them
  SharedMatchCounter next;
  if (!next.ready()) return {};
  int go[2], done[2];
  if (pipe(go) != 0) return {};
  if (pipe(done) != 0) {
    close(go[0]);
    close(go[1]);
    return {};
  }
  std::vector<pid_t> children;
  for (int32_t i = 0; i < processes; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char start = 0;
      // Every child waits until all exist: forking is not part of the figure.
      (void)!read(go[0], &start, 1);
      rules::Simulator simulator(run.seats, run.mode, run.seed);
      for (int64_t from; (from = next.take(kMatchesPerTake)) < run.matches;) {
        const int64_t to = std::min(run.matches, from + kMatchesPerTake);
        for (int64_t match = from; match < to; ++match) simulator.PlayMatchNumber(match);
      }
      const int64_t plays = simulator.stats().plays;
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
  if (!allWell) return {};
  return {plays, wall, ChildrenCpuSeconds() - cpuStart};
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds of a fixed chain of register-only steps on this thread:
// no memory, no cache, no branch to miss, so its pace is the core's clock.
double ClockProbeSeconds() {
  const double start = ThreadCpuSeconds();
  uint64_t x = 0x9e3779b97f4a7c15ULL;
  for (int32_t i = 0; i < 30'000'000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    asm volatile("" : "+r"(x));  // keeps every step
  }
  return ThreadCpuSeconds() - start;
}

// The probe's pace on this core while `others` threads play matches on the
// rest, against its pace alone: what the machine gives one core when every
// core is busy, whatever the matches share or do not share.
double ClockUnderLoad(int32_t others) {
  const double alone = ClockProbeSeconds();
  struct alignas(64) StopFlag {
    std::atomic<bool> stop{false};
  } flag;
  double loaded = 0;
  {
    std::vector<std::jthread> players;
    for (int32_t t = 0; t < others; ++t) {
      players.emplace_back([&flag, t] {
        rules::Simulator simulator(4, Varient::Classic, TableSeed(0, 4));
        for (int64_t match = t; !flag.stop.load(std::memory_order_relaxed); match += 64) {
          simulator.PlayMatchNumber(match);
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // every player on its core
    loaded = ClockProbeSeconds();
    flag.stop = true;
  }
  return (alone + ClockProbeSeconds()) / 2 / loaded;
}

// One round: every table in turn, each played by one thread, then by N
// threads and by N processes (their order alternating by round), so a change
// in the machine's load within the round falls on all three alike.
struct Round {
  Sample single, threads, processes;
  bool processesFailed = false;
  double otherCores = -1;  // cores other programs kept busy, on average over the round
  double clock = 0;        // ClockUnderLoad
};

Round PlayRound(int64_t matches, int32_t threads, bool processesFirst) {
  Round round;
  const double busyStart = MachineBusySeconds();
  const double ownStart = ProcessCpuSeconds() + ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      round.single.add(OnThreads(Table(m, seats, matches), 1));
      const auto processes = [&] {
        const Sample sample = InProcesses(Table(m, seats, matches * threads), threads);
        if (sample.plays == 0) round.processesFailed = true;
        round.processes.add(sample);
      };
      if (processesFirst) processes();
      round.threads.add(OnThreads(Table(m, seats, matches * threads), threads));
      if (!processesFirst) processes();
    }
  }
  round.clock = ClockUnderLoad(threads - 1);
  const double wall = Seconds(start);
  const double busyEnd = MachineBusySeconds();
  if (busyStart >= 0 && busyEnd >= 0) {
    const double own = ProcessCpuSeconds() + ChildrenCpuSeconds() - ownStart;
    round.otherCores = std::max(0.0, (busyEnd - busyStart - own) / wall);
  }
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t matches = argc > 1 ? std::max<int64_t>(1, std::atoll(argv[1])) : 20'000;
  const int32_t threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : rules::AvailableThreads();
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;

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

  std::vector<double> oneCore, scaling, perCpu, reference, againstReference, referenceCpu, otherCores, clock, quietScaling,
      quietReference;
  const double loadBefore = LoadAverage();
  std::printf("\nrounds (speed-up / threads and / processes; the clock probe; cores other programs kept busy):\n");
  for (int round = 0; round < rounds; ++round) {
    const Round r = PlayRound(matches, threads, round % 2 == 1);
    oneCore.push_back(r.single.perSecond());
    scaling.push_back(r.threads.perSecond() / r.single.perSecond() / threads);
    perCpu.push_back(r.threads.perCpuSecond() / r.single.perCpuSecond());
    if (!r.processesFailed) {
      reference.push_back(r.processes.perSecond() / r.single.perSecond() / threads);
      againstReference.push_back(r.threads.perSecond() / r.processes.perSecond());
      referenceCpu.push_back(r.processes.perCpuSecond() / r.single.perCpuSecond());
    }
    if (r.otherCores >= 0) otherCores.push_back(r.otherCores);
    if (r.otherCores >= 0 && r.otherCores < kQuietCores) {
      quietScaling.push_back(scaling.back());
      if (!r.processesFailed) quietReference.push_back(reference.back());
    }
    clock.push_back(r.clock);
    std::printf("  %2d: one core %.2f M/s  threads %.3f  processes %.3f  clock %.3f  other programs %.2f cores\n",
                round + 1, oneCore.back() / 1e6, scaling.back(), r.processesFailed ? 0.0 : reference.back(), r.clock,
                r.otherCores);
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
  const Spread pace = SpreadOf(clock);
  std::printf("  one core's pace while the other %d play matches, over its pace alone (a loop of register-only\n"
              "  steps, which only the core's clock or a sharer of the core can slow):  min %.2f  median %.2f  max %.2f\n",
              threads - 1, pace.min, pace.median, pace.max);
  if (!otherCores.empty()) {
    const Spread others = SpreadOf(otherCores);
    std::printf("  cores other programs kept busy, by round:  min %.2f  median %.2f  max %.2f\n", others.min,
                others.median, others.max);
  }
  // What the threads do when nothing else takes a core from them.
  if (quietScaling.empty()) {
    std::printf("quiet rounds (other programs under %.2f cores): none; run again when the machine is quieter\n",
                kQuietCores);
  } else {
    const Spread quiet = SpreadOf(quietScaling);
    std::printf("quiet rounds (other programs under %.2f cores), %zu of %d:\n", kQuietCores, quietScaling.size(),
                rounds);
    std::printf("  speed-up / threads  min %.2f  median %.2f  max %.2f   ratio to aim  min %.2f  median %.2f  max %.2f\n",
                quiet.min, quiet.median, quiet.max, quiet.min / kScalingAim, quiet.median / kScalingAim,
                quiet.max / kScalingAim);
    if (!quietReference.empty()) {
      const Spread ref = SpreadOf(quietReference);
      std::printf("  speed-up / processes  min %.2f  median %.2f  max %.2f\n", ref.min, ref.median, ref.max);
    }
  }
  return 0;
}
