// Runs the built game as a player's shell would, for the tests of its command line.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testbin {

struct Run {
  int status = -1;
  std::string out;
};

// A run still going after this long is killed (its status is then 137), so a
// game that blocks fails its test instead of hanging the suite.
inline constexpr int kWatchdogSeconds = 60;

// Runs the binary with a shell command line (after `env`, words for env(1));
// stdout and stderr together.
inline Run thola(const std::string& args, const std::string& env = "") {
  Run r;
  const std::string command = "timeout -s KILL " + std::to_string(kWatchdogSeconds) + " " +
                              (env.empty() ? "" : "env " + env + " ") + std::string(THOLA_BINARY) + " " + args +
                              " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace testbin
