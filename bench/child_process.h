// Programs the window benchmarks start and watch: the game binaries and the
// floor (a bare SDL2 window), spawned with the present probe preloaded so the
// parent learns when each presented its first frame, and read from /proc while
// they run (peak memory, context switches of every thread).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline void sleepSeconds(double s) {
  timespec t{static_cast<time_t>(s), static_cast<long>((s - static_cast<double>(static_cast<time_t>(s))) * 1e9)};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Child {
 public:
  // Starts `argv` with this process's environment changed by `env`, stdout
  // (to `stdoutFile` when given) and stderr to /dev/null, and the probe
  // preloaded (reporting on a pipe; with `exitAtFirstFrame` the child ends
  // right after its first present).
  Child(const std::vector<std::string>& argv, const EnvChanges& env, bool exitAtFirstFrame,
        const std::string& stdoutFile = "/dev/null") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;  // dup2 below clears it on fd 3
    EnvChanges all = env;
    all["LD_PRELOAD"] = THOLA_PRESENT_PROBE;
    all["THOLA_PROBE_FD"] = "3";
    all["THOLA_PROBE_EXIT"] = exitAtFirstFrame ? "1" : "0";
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!all.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : all)
      if (value) envText.push_back(name + "=" + *value);
    std::vector<char*> envp, args;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = argv;
    for (auto& a : argText) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    started_ = monotonicNs();
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    probe_ = fds[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
    if (probe_ >= 0) close(probe_);
  }

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Seconds from the spawn to the first present; nullopt when the child ended
  // without presenting.
  std::optional<double> firstPresent() {
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(probe_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<size_t>(n));
      if (text.find('\n') != std::string::npos) break;
    }
    if (text.empty()) return std::nullopt;
    return static_cast<double>(std::atoll(text.c_str()) - started_) / 1e9;
  }

  // Exit status (-1 when killed or never started); `cpuSeconds`, when given,
  // gets the CPU time (user and system) the child used.
  int wait(double* cpuSeconds = nullptr) {
    if (pid_ <= 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    if (cpuSeconds) {
      *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
  int probe_ = -1;
  long long started_ = 0;
};

// A field of /proc/PID/status (or of a task's), in its own units; 0 when absent.
inline long long statusField(const std::string& statusFile, const std::string& field) {
  std::ifstream in(statusFile);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  }
  return 0;
}

inline long long peakRssKb(pid_t pid) { return statusField("/proc/" + std::to_string(pid) + "/status", "VmHWM"); }

// Context switches so far of every thread of `pid`, voluntary and not: each
// one is a wake-up of the thread (or a preemption).
inline long long contextSwitches(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  long long total = 0;
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const std::string status = tasks + "/" + e->d_name + "/status";
      total += statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
    }
    closedir(dir);
  }
  return total;
}

// Context switches and CPU time of every thread of a process over a stretch
// of time, read every tenth of a second, so a thread that ends in between
// loses at most the last tenth of its count; the names of the threads seen
// come with it.
struct SwitchCount {
  long long switches = 0;
  double cpuSeconds = 0;  // from the scheduler's nanosecond counts
  std::set<std::string> threads;
};

inline SwitchCount countSwitches(pid_t pid, double seconds) {
  SwitchCount out;
  std::map<std::string, long long> last, lastNs;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  auto sample = [&](bool first) {
    if (DIR* dir = opendir(tasks.c_str())) {
      while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + e->d_name;
        const long long now = statusField(task + "/status", "voluntary_ctxt_switches") +
                              statusField(task + "/status", "nonvoluntary_ctxt_switches");
        const auto seen = last.find(e->d_name);
        if (seen != last.end()) out.switches += std::max(0LL, now - seen->second);
        else if (!first) out.switches += now;  // born during the count
        last[e->d_name] = now;
        std::ifstream sched(task + "/schedstat");
        long long ns = 0;
        if (sched >> ns) {
          const auto seenNs = lastNs.find(e->d_name);
          if (seenNs != lastNs.end()) out.cpuSeconds += static_cast<double>(std::max(0LL, ns - seenNs->second)) / 1e9;
          else if (!first) out.cpuSeconds += static_cast<double>(ns) / 1e9;
          lastNs[e->d_name] = ns;
        }
        std::ifstream comm(task + "/comm");
        std::string name;
        if (std::getline(comm, name)) out.threads.insert(name);
      }
      closedir(dir);
    }
  };
  const long long end = monotonicNs() + static_cast<long long>(seconds * 1e9);
  sample(true);
  while (monotonicNs() < end) {
    sleepSeconds(std::min(0.1, static_cast<double>(end - monotonicNs()) / 1e9));
    sample(false);
  }
  return out;
}

inline int threadCount(pid_t pid) {
  return static_cast<int>(statusField("/proc/" + std::to_string(pid) + "/status", "Threads"));
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

inline std::string spreadText(const Spread& s, const char* format) {
  char out[160];
  std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(out, sizeof out, f.c_str(), s.min, s.median, s.max);
  return out;
}


}  // namespace bench
