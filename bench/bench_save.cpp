// Cost of one full save of the stored settings, as the game does it on pause:
// every key set again, then Prefs::save() (backup link, temp file, fsync,
// rename, folder fsync). The store is sized like a real one: a 6 KB profile
// text, the quest lists, and the small keys.
// The store is saved at three sizes: as it is, and grown by a long ledger
// text to about 106 KB and 1 MB.
// Usage: bench_save [folder] [saves]   (folder default: a temp folder under
// the current directory, so the real disk is measured, not a memory file system)
// Each round also times the bare file-system steps writing the same bytes
// (see save_reference.h), and the save is reported against them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/save_reference.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

using platform::Json;

std::string profileText(int64_t chips) {
  Json robots = Json::array();
  const char* names[] = {"Asha", "Bongani", "Chidi", "Dineo", "Esi", "Farai", "Gugu", "Hamza"};
  for (int i = 1; robots.dump().size() < 5600; ++i) {
    robots.push_back({{"id", i}, {"username", std::string(names[i % 8]) + " " + std::to_string(i)},
                      {"chip", 250000LL * i}, {"highChip", 0}, {"isFBLogin", false}, {"FBUrl", ""},
                      {"profileUrl", ""}});
  }
  Json profile = {
      {"myInfo", {{"id", 0}, {"username", "Guest"}, {"chip", chips}, {"highChip", chips}, {"isFBLogin", false},
                  {"FBUrl", ""}, {"profileUrl", "/home/player/.local/share/thola/Thola/profilepic.png"}}},
      {"userStatistic", {{"totalGamePlay", 412}, {"totalGameWon", 131}, {"highestChipsLevel", 9200000},
                         {"highestHandWon", 750000},
                         {"currentLevel", {{"Level", 0}, {"BonusChips", 0}, {"TargetBet", 0}, {"Bets", Json::array()}}}}},
      {"RoboPlayerDetails", robots}};
  return platform::toText(profile);
}

std::string questText() {
  Json daily = Json::array(), milestone = Json::array();
  for (int i = 0; i < 5; ++i) {
    daily.push_back({{"type", i}, {"title", "Play 10 matches at any table"}, {"target", 10}, {"progress", i},
                     {"reward", 5000}, {"isClaimed", false}});
  }
  for (int i = 0; i < 10; ++i) {
    milestone.push_back({{"type", i}, {"title", "Win 100 matches in Pro mode"}, {"target", 100}, {"progress", i * 3},
                         {"reward", 250000}, {"isClaimed", i % 2 == 0}});
  }
  return platform::toText(Json{{"DailyQuest", daily}, {"MilestoneQuest", milestone}});
}

// A ledger text of at least `bytes` bytes, as a long purchase history makes one.
std::string ledgerText(size_t bytes) {
  if (bytes == 0) return {};
  std::string text = "[";
  for (int i = 0; text.size() < bytes; ++i) {
    if (i > 0) text += ',';
    text += platform::toText(Json{{"orderId", "GPA.3345-" + std::to_string(i)}, {"sku", "chips_pack_large"},
                                  {"chips", 500000}, {"granted", true}, {"note", "restored \"after\" reinstall\tok"}});
  }
  return text + "]";
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path() / "bench-save-data";
  const int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

  platform::Log log;
  log.setQuiet(true);
  const std::string quests = questText();
  // Ledger sizes that bring the store to about 6.4 KB, 106 KB and 1 MB.
  for (const size_t ledgerBytes : {size_t{0}, size_t{81000}, size_t{850000}}) {
    const std::string ledger = ledgerText(ledgerBytes);
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::Prefs prefs(log);
    prefs.load(folder / platform::Prefs::kFileName);
    std::vector<double> ms, bareMs;
    ms.reserve(static_cast<size_t>(saves));
    size_t bytes = 0;
    for (int i = 0; i < saves; ++i) {
      // The bench's own way of making a profile text is not the game's: made before the clock starts.
      std::string profile = profileText(100000 + i);
      const auto start = std::chrono::steady_clock::now();
      prefs.setString("version", "1.0");
      prefs.setString("CurrentLevelChips", std::to_string(1000 + i));
      prefs.setString("currentLevel", "12");
      prefs.setString("Quest", quests);
      prefs.setInt("vibrate", 1);
      prefs.setInt("sound", 1);
      prefs.setString("playerInfo", std::move(profile));
      prefs.setInt("session", 2);
      prefs.setInt("isRoboUpdate", 1);
      prefs.setString("LaunchDate", "2024-05-01 10:00:00");
      prefs.setInt("GplusCount", 3);
      prefs.setInt("showCount", 2);
      if (!ledger.empty()) prefs.setString("ledger", ledger);
      if (!prefs.save()) {
        std::fprintf(stderr, "save failed\n");
        return 1;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (i == 0) bytes = fs::file_size(folder / platform::Prefs::kFileName);
      const double bare = bench::BareReplaceMs(folder / "bare.json",
                                               platform::readFile(folder / platform::Prefs::kFileName).value_or(""));
      if (bare < 0) {
        std::fprintf(stderr, "the bare write failed\n");
        return 1;
      }
      bareMs.push_back(bare);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double v : ms) total += v;
    std::printf("save of %zu-byte store (profile %zu bytes, quests %zu bytes, ledger %zu bytes), %d saves on %s\n",
                bytes, profileText(100000).size(), quests.size(), ledger.size(), saves, folder.c_str());
    std::printf("  mean %.3f ms  median %.3f ms  p90 %.3f ms  max %.3f ms  (goal: under 5 ms)\n", total / saves,
                sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back());
    std::printf("set every key and save, against the bare steps writing the same bytes, %d interleaved rounds:\n",
                saves);
    bench::PrintAgainstReference("save", ms, bareMs, 1.3);
  }
  fs::remove_all(folder);
  return 0;
}
