// The floor a save is measured against: the bare file-system steps of one
// durable replace of the same bytes (write a temp file, fsync it, rename it
// over the target, fsync the folder), written with plain system calls.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Milliseconds of one bare durable replace of `target` by `bytes`; negative on a failure.
inline double BareReplaceMs(const std::filesystem::path& target, std::string_view bytes) {
  const std::string temp = target.string() + ".tmp";
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return ok ? ms : -1;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// Prints the figure, the reference and their ratio (of the medians, and the
// spread of the per-round ratios), against `aim`.
inline void PrintAgainstReference(const char* figure, const std::vector<double>& ms,
                                  const std::vector<double>& referenceMs, double aim) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ms.size() && i < referenceMs.size(); ++i) ratios.push_back(ms[i] / referenceMs[i]);
  const Spread a = SpreadOf(ms), r = SpreadOf(referenceMs), q = SpreadOf(ratios);
  std::printf("  %-10s min %.3f ms  median %.3f ms  max %.3f ms\n", figure, a.min, a.median, a.max);
  std::printf("  %-10s min %.3f ms  median %.3f ms  max %.3f ms\n", "bare steps", r.min, r.median, r.max);
  std::printf("  ratio      of medians %.3f   per round min %.3f  median %.3f  max %.3f   (aim: within %.2f)\n",
              a.median / r.median, q.min, q.median, q.max, aim);
}

}  // namespace bench
