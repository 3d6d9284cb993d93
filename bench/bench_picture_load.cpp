// Start-up cost of the card faces and portraits: the assets' "Cards/" and
// "Avatar/" folders loaded eagerly (every picture decoded at once, as start-up
// used to) against lazily (headers only), then the cost of decoding one face
// on first access. Prints milliseconds (min / median / max of the rounds) and bytes.
// Usage: bench_picture_load [rounds] [assets folder]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/picture.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Sample {
  double ms = 0;
  size_t pictures = 0;
  size_t pixelBytes = 0;  // decoded RGBA held by the pictures
  long heapBytes = 0;     // heap growth while the pictures are alive
};

long heapInUse() { return static_cast<long>(mallinfo2().uordblks); }

Sample loadBoth(const fs::path& assets, bool decodeNow, platform::Log& log) {
  const long heapBefore = heapInUse();
  const auto start = Clock::now();
  std::vector<platform::PicturePtr> all;
  for (const char* folder : {"Cards", "Avatar"}) {
    for (auto& picture : platform::loadPictureFolder(assets / folder, &log)) all.push_back(std::move(picture));
  }
  if (decodeNow) {
    for (const auto& picture : all) (void)picture->pixels();
  }
  Sample s;
  s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  s.pictures = all.size();
  for (const auto& picture : all) s.pixelBytes += picture->pixelsResident() ? picture->pixels().size() : 0;
  s.heapBytes = heapInUse() - heapBefore;
  return s;
}

// "min / median / max" of the rounds, in milliseconds.
std::string spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", values.front(), values[values.size() / 2], values.back());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(THOLA_ASSETS_DIR);
  platform::Log log;
  log.setQuiet(true);

  std::vector<double> eagerMs, lazyMs, firstAccessMs;
  Sample eager, lazy;
  for (int round = 0; round < rounds; ++round) {
    // Alternate, so neither side alone enjoys a warmer file cache.
    eager = loadBoth(assets, true, log);
    eagerMs.push_back(eager.ms);
    lazy = loadBoth(assets, false, log);
    lazyMs.push_back(lazy.ms);

    auto face = platform::loadPicture(assets / "Cards" / "S-14.png", &log);
    if (!face) {
      std::fprintf(stderr, "no card face S-14.png in %s\n", assets.c_str());
      return 1;
    }
    const auto start = Clock::now();
    (void)face->pixels();
    firstAccessMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("assets: %s, %d rounds, %zu pictures\n", assets.c_str(), rounds, eager.pictures);
  std::printf("eager load: %s ms  pixels %9zu bytes  heap %9ld bytes\n", spread(eagerMs).c_str(),
              eager.pixelBytes, eager.heapBytes);
  std::printf("lazy load:  %s ms  pixels %9zu bytes  heap %9ld bytes\n", spread(lazyMs).c_str(), lazy.pixelBytes,
              lazy.heapBytes);
  std::printf("first access of one card face: %s ms\n", spread(firstAccessMs).c_str());
  return lazy.pictures == eager.pictures ? 0 : 1;
}
