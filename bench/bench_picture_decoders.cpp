// Many pictures at once through the HTTP client and its decoders: N downloads
// (default 60) from a server on loopback of a 2048 x 2048 progressive JPEG of
// 100 scans, as costly as a JPEG within every cap may be. Prints, against one
// such picture alone: the threads the process ran at most, the wall and CPU
// time until every download is answered, how many arrived and how many the
// budget refused, and the peak resident memory; then N queued again and the
// client dropped at once (its tickets first), as quitting does: how long that waits.
// Usage: bench_picture_decoders [pictures]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/picture.h"
#include "tests/platform/jpeg_scan_bomb.h"
#include "tests/platform/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;
// The most scans a JPEG may have (platform/picture.h), the DC scan included.
constexpr int kScans = 100;
using platform::testing::LoopbackReply;
using platform::testing::LoopbackRequest;
using platform::testing::LoopbackServer;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int threadsNow() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

struct Run {
  int threads = 0;
  double wallS = 0, cpuS = 0;
  int arrived = 0, refused = 0;
};

Run fetchAll(LoopbackServer& server, platform::Log& log, const platform::Network& network, int count) {
  platform::HttpClient client(log, network);
  std::vector<std::shared_ptr<platform::Picture>> kept;  // held, as an offer list holds its pictures
  std::vector<platform::HttpClient::Ticket> tickets;
  Run r;
  int answered = 0;
  const auto start = Clock::now();
  const double cpu = cpuSeconds();
  for (int i = 0; i < count; ++i) {
    tickets.push_back(client.getPicture(server.url("/p" + std::to_string(i) + ".jpg"),
                                        [&](std::shared_ptr<platform::Picture> p, std::string) {
                                          ++answered;
                                          if (p) {
                                            ++r.arrived;
                                            kept.push_back(std::move(p));
                                          } else {
                                            ++r.refused;
                                          }
                                        }));
  }
  while (answered < count) {
    client.update(5);
    r.threads = std::max(r.threads, threadsNow());
  }
  r.wallS = std::chrono::duration<double>(Clock::now() - start).count();
  r.cpuS = cpuSeconds() - cpu;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const std::string bomb = platform::testing::jpegScanBomb(2048, kScans - 1);
  LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply::ok(bomb, "image/jpeg"); });
  platform::Log log;
  log.setQuiet(true);
  platform::Network network;
  network.assumeReachable(true);

  const int before = threadsNow();
  const Run one = fetchAll(server, log, network, 1);
  const Run many = fetchAll(server, log, network, count);
  std::printf("picture: %zu bytes, 2048 x 2048, %d scans; threads before: %d\n", bomb.size(), kScans,
              before);
  std::printf("%-14s %8s %8s %8s %8s %8s\n", "", "threads", "wall s", "cpu s", "arrived", "refused");
  std::printf("%-14s %8d %8.2f %8.2f %8d %8d\n", "1 picture", one.threads, one.wallS, one.cpuS, one.arrived, one.refused);
  std::printf("%-14s %8d %8.2f %8.2f %8d %8d\n", (std::to_string(count) + " pictures").c_str(), many.threads,
              many.wallS, many.cpuS, many.arrived, many.refused);

  // Quitting with the downloads in and their decodes queued.
  auto client = std::make_unique<platform::HttpClient>(log, network);
  std::vector<platform::HttpClient::Ticket> tickets;
  int answered = 0;
  for (int i = 0; i < count; ++i)
    tickets.push_back(client->getPicture(server.url("/q.jpg"), [&](std::shared_ptr<platform::Picture>, std::string) {
      ++answered;
    }));
  while (answered == 0) client->update(5);
  const auto start = Clock::now();
  tickets.clear();
  client.reset();
  const double quitS = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("quitting with %d of %d answered (tickets, then the client, dropped): %.3f s; peak resident %.1f MB\n", answered, count, quitS,
              peakMb());
  return 0;
}
