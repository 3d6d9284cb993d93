// make_assets: draws every picture and sound of the game from code, so the
// build regenerates them byte for byte from the repository alone.
//   make_assets --data <repo>/data --out <build>/assets [--only PREFIX]
// --only draws just the jobs whose name starts with PREFIX ("preview" draws
// contact sheets of the art at the sizes the game shows it).
// Reads data/robots.json (one avatar per robot) and data/fonts; writes Cards/,
// Avatar/, ui/, sounds/, fonts/ and robots.json under the output folder.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/assets/jobs.h"
#include "tools/assets/roster.h"
#include "tools/assets/text.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr, "usage: make_assets --data DIR --out DIR [--only PREFIX]\n");
  return 2;
}

// Runs the jobs on a few threads; returns the failures as "name: message".
std::vector<std::string> runAll(const std::vector<assets::Job>& jobs, assets::Context& ctx) {
  std::atomic<size_t> next{0};
  std::mutex failuresLock;
  std::vector<std::string> failures;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i].run(ctx);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back(jobs[i].name + ": " + e.what());
      }
    }
  };
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < n; ++i) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  std::sort(failures.begin(), failures.end());
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path data, out;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--data") {
      data = argv[++i];
    } else if (a == "--out") {
      out = argv[++i];
    } else if (a == "--only") {
      only = argv[++i];
    } else {
      return usage();
    }
  }
  if (data.empty() || out.empty()) return usage();

  try {
    std::vector<assets::Robot> robots = assets::readRoster(data / "robots.json");
    assets::Fonts fonts(data / "fonts");
    assets::Context ctx{out, fonts, robots};

    std::vector<assets::Job> jobs;
    // The big backgrounds go first so the small jobs fill the threads around them.
    assets::addBackgroundJobs(jobs);
    assets::addCardJobs(jobs);
    assets::addAvatarJobs(jobs, robots);
    assets::addWidgetJobs(jobs);
    assets::addIconJobs(jobs);
    assets::addTableJobs(jobs);
    assets::addSoundJobs(jobs);
    assets::addWheelJobs(jobs);
    assets::addPromotionJobs(jobs, data);
    // Preview sheets are for whoever tunes the art; the build never draws them.
    if (only.rfind("preview", 0) != 0) {
      std::erase_if(jobs, [](const assets::Job& j) { return j.name.rfind("preview", 0) == 0; });
    }
    if (!only.empty()) {
      std::erase_if(jobs, [&](const assets::Job& j) { return j.name.rfind(only, 0) != 0; });
    } else {
      // Folders the game loads whole hold exactly what this run draws.
      fs::remove_all(out / "Cards");
      fs::remove_all(out / "Avatar");
    }

    const std::vector<std::string> failures = runAll(jobs, ctx);
    for (const std::string& f : failures) std::fprintf(stderr, "make_assets: %s\n", f.c_str());
    if (!failures.empty()) return 1;

    fs::create_directories(out / "fonts");
    for (const char* f : {"Lato-Regular.ttf", "Lato-Bold.ttf", "LICENSE-Lato.txt"}) {
      fs::copy_file(data / "fonts" / f, out / "fonts" / f, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(data / "robots.json", out / "robots.json", fs::copy_options::overwrite_existing);
    std::printf("make_assets: %zu files drawn into %s\n", jobs.size(), out.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
