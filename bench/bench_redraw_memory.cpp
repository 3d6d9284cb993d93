// The allocator's policy against the lobby: for each candidate, a child run
// to the still lobby reports its peak resident memory (the lobby standing
// still, before any forced redraw), and then the cost of full redraws of it
// (min / median / max) with the peak after them. The game's own policy is
// "game"; the others replace it right after start-up, before the first frame.
//   bench_redraw_memory [frames] [rounds]
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Policy {
  const char* name;
  const char* what;
  void (*apply)();
};

const Policy kPolicies[] = {
    {"game", "the game's own", [] {}},
    {"pin256k", "mmap threshold pinned at 256 KB (the old one)", [] {
       mallopt(M_MMAP_THRESHOLD, 256 * 1024);
       mallopt(M_TRIM_THRESHOLD, 128 * 1024);
     }},
    {"glibc", "glibc's dynamic threshold (no pin)", nullptr},
    {"fixed4m", "threshold 4 MB, trim 8 MB", [] {
       mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
       mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
     }},
    {"pin256k+trim", "256 KB pin, 8 MB trim", [] {
       mallopt(M_MMAP_THRESHOLD, 256 * 1024);
       mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
     }},
    {"pin1m+trim", "1 MB pin, 8 MB trim", [] {
       mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
       mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
     }},
    {"pin2m+trim4m", "2 MB pin, 4 MB trim", [] {
       mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
       mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
     }},
    {"pin256k+pad", "256 KB pin, 4 MB top pad, 8 MB trim", [] {
       mallopt(M_MMAP_THRESHOLD, 256 * 1024);
       mallopt(M_TOP_PAD, 4 * 1024 * 1024);
       mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
     }},
};

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  }
  return -1;
}

// One child: the policy, the still lobby, then full redraws. Prints one line.
int child(const Policy& policy, int frames) {
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-mem-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  {
    GameApp app(BenchOptions(platform::PlatformOptions::Backend::Offscreen, data));
    // glibc's default cannot be restored once set: "glibc" is only meaningful
    // when the game sets nothing, so it runs as the game's own in that build.
    if (policy.apply) policy.apply();
    auto& p = app.platform();
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    p.advance(3.0);  // the arrival is over, the lobby stands still
    const long stillPeak = statusKb("VmHWM:");
    const long stillRss = statusKb("VmRSS:");
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
      p.scene().markDirty();
      const auto t0 = Clock::now();
      p.step();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%ld %ld %ld %ld %.3f %.3f %.3f\n", stillPeak, stillRss, statusKb("VmHWM:"), statusKb("VmRSS:"),
                ms.front(), ms[ms.size() / 2], ms.back());
  }
  std::filesystem::remove_all(data);
  return 0;
}

struct Row {
  std::vector<double> stillPeak, stillRss, peak, medianMs;
};

std::vector<double> run(const char* self, const std::string& policy, int frames) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    execl(self, self, "--child", policy.c_str(), std::to_string(frames).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<double> v(7, 0);
  if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
    return {};
  return v;
}

std::string mmm(std::vector<double> v, double scale, const char* fmt) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, v.front() * scale, v[v.size() / 2] * scale, v.back() * scale);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    for (const Policy& p : kPolicies) {
      if (p.name == std::string(argv[2])) return child(p, std::max(10, std::atoi(argv[3])));
    }
    return 2;
  }
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::map<std::string, Row> rows;
  for (int r = 0; r < rounds; ++r) {
    for (const Policy& p : kPolicies) {
      if (!p.apply) continue;
      const auto v = run(argv[0], p.name, frames);
      if (v.empty()) continue;
      Row& row = rows[p.name];
      row.stillPeak.push_back(v[0]);
      row.stillRss.push_back(v[1]);
      row.peak.push_back(v[2]);
      row.medianMs.push_back(v[5]);
    }
  }
  std::printf("lobby full redraw under each allocator policy (%d rounds of %d frames; min / median / max)\n", rounds,
              frames);
  for (const Policy& p : kPolicies) {
    if (!rows.count(p.name)) continue;
    const Row& row = rows[p.name];
    std::printf("%-12s %-38s still peak %s MB | still RSS %s MB | peak after redraws %s MB | frame %s ms\n", p.name,
                p.what, mmm(row.stillPeak, 1 / 1024.0, "%.1f/%.1f/%.1f").c_str(),
                mmm(row.stillRss, 1 / 1024.0, "%.1f/%.1f/%.1f").c_str(),
                mmm(row.peak, 1 / 1024.0, "%.1f/%.1f/%.1f").c_str(),
                mmm(row.medianMs, 1, "%.2f/%.2f/%.2f").c_str());
  }
  return 0;
}
