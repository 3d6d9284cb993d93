// Cost of one full GS::SaveData on a real data folder: every key set in
// memory, then one durable store save (temp file, flush, rename, backup).
// Profile: the shipped roster (30 robots) with played-in chips, both quest
// lists with progress, a mid-ladder level. Each round also times the bare
// file-system steps writing the same bytes (see save_reference.h), and the
// save is reported against them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/save_reference.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "progression/quest_manager.h"
#include "state/gs.h"

int main(int argc, char** argv) {
  const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const auto folder = std::filesystem::temp_directory_path() / ("thola-bench-save-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    platform::Log log;
    log.setQuiet(true);
    platform::Prefs prefs(log);
    prefs.load(folder / platform::Prefs::kFileName);
    platform::Scheduler scheduler;
    platform::Audio audio(log, scheduler, std::filesystem::path(THOLA_ASSETS_DIR) / "sounds");
    audio.open(false);
    platform::Random random(7);
    platform::Network network(true);
    platform::DateClock clock(platform::LocalDateTime::parse("2026-01-01 12:00:00"));
    GSHost host{log, prefs, audio, scheduler, random, network, clock, folder, THOLA_ASSETS_DIR, {}, {}};
    GS gs(host);
    QuestManager quests(gs.DailyQuests, gs.mileStoneQuests, scheduler);
    quests.Start(gs.firstInQuest(), gs.storedVersion(), gs.appVersion());
    for (size_t i = 0; i < gs._profileInfo.RoboPlayerDetails.size(); ++i)
      gs._profileInfo.RoboPlayerDetails[i]->chip += static_cast<int64_t>(i) * 12345 - 60000;
    for (auto& quest : gs.DailyQuests) quest.AchievedValue = quest.TargetValue / 3;
    gs.currentLevel = 57;
    gs.CurrentLevelChips = 123456;
    gs._profileInfo.userStatistic.totalGamePlay = 1234;

    gs.SaveData();  // warm-up: the first save also creates the backup copy
    const auto storeFile = folder / platform::Prefs::kFileName;
    const auto bareFile = folder / "bare.json";
    std::vector<double> ms, bareMs;
    ms.reserve(static_cast<size_t>(saves));
    for (int i = 0; i < saves; ++i) {
      gs._profileInfo.myInfo->chip += 100;  // a change each time, as after a match
      const auto t0 = std::chrono::steady_clock::now();
      gs.SaveData();
      const auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const auto bytes = platform::readFile(storeFile).value_or("");
      const double bare = bench::BareReplaceMs(bareFile, bytes);
      if (bare < 0) {
        std::fprintf(stderr, "the bare write failed\n");
        return 1;
      }
      bareMs.push_back(bare);
    }
    const std::vector<double> inOrder = ms;
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) total += m;
    std::printf("robots: %zu\n", gs._profileInfo.RoboPlayerDetails.size());
    std::printf("playerInfo JSON: %zu bytes, Quest JSON: %zu bytes, prefs.json: %ju bytes\n",
                prefs.getString("playerInfo").size(), prefs.getString("Quest").size(),
                static_cast<uintmax_t>(std::filesystem::file_size(folder / platform::Prefs::kFileName)));
    std::printf("SaveData x%d: mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms (aim < 5 ms)\n", saves,
                total / saves, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    std::printf("full save against the bare steps writing the same bytes, %d interleaved rounds:\n", saves);
    bench::PrintAgainstReference("SaveData", inOrder, bareMs, 1.2);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
