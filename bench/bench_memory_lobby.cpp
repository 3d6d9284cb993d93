// Peak memory of the game at a still lobby in a window, against the floor (a
// bare SDL2 window on the software renderer, bench_floor_window), and where
// the memory goes.
//   1. Peak resident memory (VmHWM): the floor, staying open a few seconds,
//      and each game binary, run by a script to the lobby and left there,
//      spawned in interleaved rounds. The game starts on a fresh data folder.
//   2. This build in this process, at the same lobby: resident memory by kind
//      of mapping, the heap, and what the game's own parts hold (textures,
//      decoded pictures, text, open fonts, the window's surface).
// A real window when DISPLAY is set (run it under xvfb-run -a), else SDL's
// dummy driver. Sound as the environment gives it (the player's game opens
// its mixer; without a device the audio subsystem closes again).
//   bench_memory_lobby [rounds] [--game PATH]...
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_lobby.h"
#include "bench_options.h"
#include "child_process.h"
#include "game_builds.h"
#include "platform/fonts.h"
#include "platform/image_element.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/sdl_renderer.h"
#include "state/gs.h"

namespace fs = std::filesystem;

namespace {

constexpr double kLobbySeconds = 3.0;  // how long each run stays at the lobby

// Resident kilobytes of the process whose smaps file is `smaps`, summed by
// the name `nameOf(path)` gives each mapping (its path, "" for anonymous memory).
template <class NameOf>
std::map<std::string, long long> residentKb(const std::string& smaps, NameOf nameOf) {
  std::ifstream in(smaps);
  std::map<std::string, long long> kb;
  std::string line, name;
  while (std::getline(in, line)) {
    // Field lines start with "Name:"; a mapping's line with its address range.
    const std::string first = line.substr(0, line.find(' '));
    if (!first.empty() && first.back() == ':') {
      if (first == "Rss:") kb[name] += std::atoll(line.c_str() + 4);
      continue;
    }
    // address perms offset dev inode [path]
    std::istringstream fields(line);
    std::string address, perms, offset, dev, inode, path;
    fields >> address >> perms >> offset >> dev >> inode;
    std::getline(fields, path);
    path.erase(0, path.find_first_not_of(' '));
    name = nameOf(path);
  }
  return kb;
}

bool sharedMemory(const std::string& path) {
  return path.rfind("/SYSV", 0) == 0 || path.rfind("/dev/shm", 0) == 0 || path.rfind("/memfd", 0) == 0;
}
bool theProgram(const std::string& path) {
  return path.find("/thola") != std::string::npos || path.find("bench_") != std::string::npos;
}

// A process by what is mapped: each library by its file name, the heap,
// shared memory (the window's image), the program, and the rest as
// anonymous memory (large blocks, thread stacks).
std::map<std::string, long long> residentKbByMapping(pid_t pid) {
  return residentKb("/proc/" + std::to_string(pid) + "/smaps", [](const std::string& path) -> std::string {
    if (path.empty()) return "anonymous (large blocks, thread stacks)";
    if (path == "[heap]") return "heap (brk)";
    if (sharedMemory(path)) return "shared memory (window image)";
    if (path[0] == '[') return path;
    if (path.find(".so") != std::string::npos) return fs::path(path).filename().string();
    if (theProgram(path)) return "the program";
    return "other files";
  });
}

size_t libraryCount(const std::map<std::string, long long>& kb) {
  return static_cast<size_t>(std::count_if(kb.begin(), kb.end(), [](const auto& m) {
    return m.first.find(".so") != std::string::npos;
  }));
}

struct ChildPeak {
  double mb = 0;
  size_t libraries = 0;  // the most it had mapped at once
  std::map<std::string, long long> mappings;  // resident KB by mapping, when the peak was last reached
};

// The peak of a child, read from /proc until it ends (the peak only grows).
ChildPeak spawnedPeak(const std::vector<std::string>& argv, const bench::EnvChanges& env) {
  bench::Child child(argv, env, false);
  ChildPeak result;
  long long peak = 0;
  while (true) {
    const long long now = bench::peakRssKb(child.pid());
    if (now == 0) break;  // gone (or a zombie, whose status has no memory lines)
    if (now > peak || result.mappings.empty()) {
      auto mappings = residentKbByMapping(child.pid());
      if (!mappings.empty()) result.mappings = std::move(mappings);
    }
    peak = std::max(peak, now);
    result.libraries = std::max(result.libraries, libraryCount(result.mappings));
    bench::sleepSeconds(0.05);
  }
  child.wait();
  result.mb = static_cast<double>(peak) / 1024.0;
  return result;
}

// Where the game's peak goes beside the floor's, mapping by mapping (the
// last round of each): every row of at least 64 KB in either, largest
// difference first, and the libraries only the game maps.
void printMappingTable(const ChildPeak& floor, const ChildPeak& game) {
  std::set<std::string> names;
  for (const auto* m : {&floor.mappings, &game.mappings})
    for (const auto& [name, kb] : *m) names.insert(name);
  std::vector<std::pair<long long, std::string>> rows;
  long long floorTotal = 0, gameTotal = 0, smallFloor = 0, smallGame = 0;
  const auto at = [](const std::map<std::string, long long>& m, const std::string& n) {
    const auto it = m.find(n);
    return it == m.end() ? 0LL : it->second;
  };
  for (const auto& name : names) {
    const long long f = at(floor.mappings, name), g = at(game.mappings, name);
    floorTotal += f, gameTotal += g;
    if (std::max(f, g) >= 64) rows.push_back({g - f, name});
    else smallFloor += f, smallGame += g;
  }
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("\nresident at the peak by mapping, last round (KB): floor / game / game - floor\n");
  for (const auto& [diff, name] : rows) {
    std::printf("  %-44s %7lld %7lld %+7lld\n", name.c_str(), at(floor.mappings, name), at(game.mappings, name), diff);
  }
  std::printf("  %-44s %7lld %7lld %+7lld\n", "everything under 64 KB", smallFloor, smallGame, smallGame - smallFloor);
  std::printf("  %-44s %7lld %7lld %+7lld\n", "total", floorTotal, gameTotal, gameTotal - floorTotal);
  std::string only;
  for (const auto& [name, kb] : game.mappings)
    if (name.find(".so") != std::string::npos && !floor.mappings.count(name)) only += " " + name;
  std::printf("  libraries only the game maps:%s\n", only.c_str());
}

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// Resident memory of this process by kind of mapping.
std::map<std::string, long long> residentByKind() {
  return residentKb("/proc/self/smaps", [](const std::string& path) -> std::string {
    if (path.empty()) return "anonymous maps (large blocks: pixels, textures, surfaces; stacks)";
    if (path == "[heap]") return "heap (brk)";
    if (path == "[stack]") return "main stack";
    if (sharedMemory(path)) return "shared memory (X server images)";
    if (path[0] == '[') return "kernel pages (" + path + ")";
    if (path.find(".so") != std::string::npos) return "libraries (code and data)";
    if (path.find(".ttf") != std::string::npos) return "mapped font files";
    if (theProgram(path)) return "the program (code and data)";
    return "other files (" + fs::path(path).filename().string() + ")";
  });
}

// Every picture the game holds that this can reach: the screens' and popups'
// images, and the start-up lists. Unique by id.
struct PictureTally {
  size_t pictures = 0, resident = 0;
  double residentBytes = 0;
};

void tallyElement(const platform::Element& e, std::set<uint64_t>& seen, PictureTally& t,
                  std::vector<const platform::Picture*>& all) {
  if (const auto* image = dynamic_cast<const platform::Image*>(&e); image && image->picture()) {
    if (seen.insert(image->picture()->id()).second) all.push_back(image->picture().get());
  }
  for (const auto& child : e.children()) tallyElement(*child, seen, t, all);
}

PictureTally tallyPictures(platform::Scene& scene) {
  PictureTally t;
  std::set<uint64_t> seen;
  std::vector<const platform::Picture*> all;
  tallyElement(scene.root(), seen, t, all);
  if (GS* gs = GS::Inst) {
    auto add = [&](const auto& picture) {
      if (picture && seen.insert(picture->id()).second) all.push_back(picture.get());
    };
    for (const auto& p : gs->cardFacePictures()) add(p);
    for (const auto& p : gs->avatars()) add(p);
    add(gs->defaultPicture());
    add(gs->profilePicture());
    add(gs->gameIcon);
  }
  for (const auto* p : all) {
    ++t.pictures;
    if (p->pixelsResident()) {
      ++t.resident;
      t.residentBytes += static_cast<double>(p->width()) * p->height() * 4;
    }
  }
  return t;
}

// Heap bytes one open font face costs once it has shaped text (the shaping
// tables load at the first use): faces of the same files at sizes the game
// does not use, in a Fonts of their own, each measuring a line of text.
double bytesPerFontFace() {
  platform::Log log;
  log.setQuiet(true);
  platform::Fonts fonts(log, THOLA_ASSETS_DIR);
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const size_t before = heap();
  int opened = 0;
  for (int size = 101; size < 117; ++size) {
    platform::TextStyle style;
    style.font = size % 2 ? "regular" : "bold";
    style.pixelSize = static_cast<float>(size);
    fonts.measure(style, "Private Tables 100,000 QUESTS");
    ++opened;
  }
  return static_cast<double>(heap() - before) / opened;
}

void printTable() {
  const auto data = fs::temp_directory_path() / ("thola-bench-memory-lobby-" + std::to_string(getpid()));
  fs::remove_all(data);
  auto options = BenchOptions(platform::PlatformOptions::Backend::Window, data);
  options.sound = true;
  const double faceBytes = bytesPerFontFace();
  {
    GameApp app(options);
    auto& p = app.platform();
    p.run(UntilLobbyStood(p, kLobbySeconds));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long rssKb = bench::statusField("/proc/self/status", "VmRSS");
    std::printf("\nwhere it goes, this build in this process at the lobby (%s):\n",
                p.screens().current() == "Dashboard" ? "reached" : "NOT reached");
    std::printf("  peak %.1f MB, resident now %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(rssKb) / 1024.0);
    std::printf("  resident now, by mapping:\n");
    for (const auto& [kind, kb] : residentByKind()) {
      if (kb >= 64) std::printf("    %-62s %6.1f MB\n", kind.c_str(), static_cast<double>(kb) / 1024.0);
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  heap (malloc): %.1f MB in use in the arena, %.1f MB free in it, %.1f MB in %zu mapped blocks\n",
                mb(static_cast<double>(heap.uordblks)), mb(static_cast<double>(heap.fordblks)),
                mb(static_cast<double>(heap.hblkhd)), heap.hblks);
    std::printf("  held by the game's parts:\n");
    if (auto* sdl = dynamic_cast<platform::SdlRenderer*>(&p.renderer())) {
      const auto use = sdl->memoryUse();
      std::printf("    %-62s %6.1f MB\n", ("picture textures (" + std::to_string(use.pictureTextures) + ")").c_str(),
                  mb(static_cast<double>(use.pictureTextureBytes)));
      for (const auto& t : use.pictures) {
        std::printf("      %-26s %4d x %-4d  %7.1f KB  %d halvings, drawn %llu frames ago\n", t.name.c_str(), t.width,
                    t.height, static_cast<double>(t.width) * t.height * 4 / 1024.0, t.halvings,
                    static_cast<unsigned long long>(t.framesSinceDrawn));
      }
      std::printf("    %-62s %6.1f MB\n", ("text textures (" + std::to_string(use.textTextures) + ")").c_str(),
                  mb(static_cast<double>(use.textTextureBytes)));
      std::printf("    %-62s %6.1f MB\n", ("prepared stretched / tinted copies (" + std::to_string(use.preparedTextures) + ")").c_str(),
                  mb(static_cast<double>(use.preparedTextureBytes)));
      std::printf("    %-62s %6.1f MB\n", "the window's surface", mb(static_cast<double>(use.targetBytes)));
      std::printf("    %-62s %6.1f MB\n", "the stretching band and the corner circle",
                  mb(static_cast<double>(use.workBytes)));
    }
    const PictureTally pictures = tallyPictures(p.scene());
    std::printf("    %-62s %6.1f MB\n",
                ("decoded pictures (" + std::to_string(pictures.resident) + " of " + std::to_string(pictures.pictures) +
                 " known pictures in memory)").c_str(),
                mb(pictures.residentBytes));
    std::printf("    %-62s %6lld\n", "threads", bench::statusField("/proc/self/status", "Threads"));
    const size_t faces = p.fonts().openFaces();
    std::printf("    %-62s %6.1f MB\n",
                ("open font faces (" + std::to_string(faces) + ", " + std::to_string(static_cast<int>(faceBytes / 1024)) +
                 " KB each)").c_str(),
                mb(faceBytes * static_cast<double>(faces)));
  }
  fs::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
  const auto [rounds, games] = bench::ParseGameBuilds(argc, argv, 5, THOLA_BINARY);
  UseDummyVideoWithoutDisplay();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const auto folder = fs::temp_directory_path() / ("thola-bench-memory-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path script = folder / "lobby.txt";
  std::ofstream(script) << "until-screen Dashboard 30\nwait " << kLobbySeconds << "\n";
  const fs::path data = folder / "data";

  ChildPeak lastFloor, lastGame;
  std::vector<double> floor, floorLibraries;
  std::vector<std::vector<double>> game(games.size()), gameLibraries(games.size());
  for (int round = 0; round < rounds; ++round) {
    const size_t n = games.size() + 1;
    for (size_t k = 0; k < n; ++k) {
      const size_t which = (k + static_cast<size_t>(round)) % n;
      if (which == games.size()) {
        const ChildPeak peak = spawnedPeak({THOLA_FLOOR_BINARY, std::to_string(kLobbySeconds)}, {});
        floor.push_back(peak.mb);
        floorLibraries.push_back(static_cast<double>(peak.libraries));
        lastFloor = peak;
        continue;
      }
      fs::remove_all(data);
      const ChildPeak peak =
          spawnedPeak({games[which], "--window", "--data-dir", data.string(), "--script", script.string()}, {});
      game[which].push_back(peak.mb);
      gameLibraries[which].push_back(static_cast<double>(peak.libraries));
      if (which == 0) lastGame = peak;
    }
  }
  std::printf("peak resident memory at a still lobby, %s, %d interleaved rounds (min / median / max)\n",
              driver ? (std::string("SDL_VIDEODRIVER=") + driver).c_str()
                     : (std::string("x11 window on DISPLAY=") + (display ? display : "?")).c_str(),
              rounds);
  const bench::Spread f = bench::spread(floor);
  std::printf("  floor (bare SDL window, software renderer): %s MB, %s shared libraries\n",
              bench::spreadText(f, "%.1f").c_str(), bench::spreadText(bench::spread(floorLibraries), "%.0f").c_str());
  for (size_t g = 0; g < games.size(); ++g) {
    const bench::Spread s = bench::spread(game[g]);
    std::printf("  %s\n    %s MB, %.2fx the floor (aim <= 1.5x); %s shared libraries mapped\n", games[g].c_str(),
                bench::spreadText(s, "%.1f").c_str(), f.median > 0 ? s.median / f.median : 0.0,
                bench::spreadText(bench::spread(gameLibraries[g]), "%.0f").c_str());
  }
  printMappingTable(lastFloor, lastGame);
  fs::remove_all(folder);
  std::fflush(stdout);
  printTable();
  return 0;
}
