// Saves killed at random moments, then loaded as the next start would: each
// load must give the store as it was before that save or as the save wrote
// it, never anything else (a mix, a damaged file with no good copy, nothing).
//   plain: SIGKILL during Prefs::save(); the folder is then read as the
//          killed program left it (the system's file cache survives).
//   power: the same under the power_loss shim (bench/power_loss/shim.cpp):
//          the folder is rebuilt as a power cut at that moment would leave
//          it (only synced bytes, folder entries at their worst) and the next
//          run starts from that.
// Usage: bench_crash_saves [kills per mode] [folder]   (defaults 1000, a temp folder here)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace {

// The store of generation g: every key says g, the profile is save-sized.
void fill(platform::Prefs& prefs, int g) {
  std::string robots;
  for (int i = 1; robots.size() < 5600; ++i)
    robots += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"chip\":" + std::to_string(g * 7 + i) + "}";
  prefs.setInt("gen", g);
  prefs.setString("playerInfo", "{\"myInfo\":{\"chip\":" + std::to_string(g) + "},\"RoboPlayerDetails\":[" + robots + "]}");
  prefs.setString("Quest", "{\"DailyQuest\":[{\"AchievedValue\":" + std::to_string(g) + "}]}");
  prefs.setString("CurrentLevelChips", std::to_string(g * 1000));
  prefs.setString("currentLevel", std::to_string(g % 110 + 1));
}

// The generation the folder loads as, when the whole store is that generation.
std::optional<int> loadedGeneration(const fs::path& folder, bool& fromBackup) {
  platform::Log log;
  log.setQuiet(true);
  platform::Prefs loaded(log);
  loaded.load(folder / platform::Prefs::kFileName);
  fromBackup = log.contains("using the last good copy");
  if (!loaded.hasKey("gen")) return std::nullopt;
  const int g = loaded.getInt("gen");
  platform::Prefs expected(log);
  fill(expected, g);
  for (const auto& key : expected.keys()) {
    if (loaded.getString(key, "?") != expected.getString(key, "?") || loaded.getInt(key, -1) != expected.getInt(key, -1))
      return std::nullopt;
  }
  return g;
}

// The child: one save of the next generation; fd 3 hears "r" just before it.
int child(const fs::path& folder) {
  platform::Log log;
  log.setQuiet(true);
  platform::Prefs prefs(log);
  prefs.load(folder / platform::Prefs::kFileName);
  fill(prefs, prefs.getInt("gen", 0) + 1);
  if (::write(3, "r", 1) != 1) return 3;
  return prefs.save() ? 0 : 1;
}

struct Spawned {
  pid_t pid = -1;
  int ready = -1;
};

Spawned spawn(const char* self, const fs::path& folder, const std::vector<std::string>& env) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // dup2 also closes the read end when it happens to be fd 3.
    if (pipeFds[0] != 3) ::close(pipeFds[0]);
    ::dup2(pipeFds[1], 3);
    if (pipeFds[1] != 3) ::close(pipeFds[1]);
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::execl(self, self, "--child", folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// The folder a restart after the power cut finds, from the shim's record.
void rebuildAfterPowerCut(const fs::path& durable, const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  std::ifstream names(durable / "names");
  std::string inode, name;
  while (names >> inode && std::getline(names, name)) {
    name.erase(0, 1);
    const fs::path bytes = durable / "inodes" / inode;
    if (fs::exists(bytes)) {
      fs::copy_file(bytes, out / name);
    } else {
      std::ofstream(out / name, std::ios::binary);  // an entry whose bytes never reached the disk
    }
  }
}

void replaceFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), to / entry.path().filename());
}

struct Tally {
  int old = 0, fresh = 0, corrupt = 0, fromBackup = 0;
};

Tally run(const char* self, const fs::path& root, bool powerCut, int kills, std::mt19937& random) {
  const fs::path folder = root / (powerCut ? "power" : "plain");
  const fs::path durable = root / "durable";
  const fs::path image = root / "image";
  fs::create_directories(folder);
  std::vector<std::string> env;
  if (powerCut) {
    env = {"LD_PRELOAD=" THOLA_POWER_LOSS_SHIM, "THOLA_WATCH_DIR=" + fs::absolute(folder).string(),
           "THOLA_DURABLE_DIR=" + fs::absolute(durable).string(), "ASAN_OPTIONS=verify_asan_link_order=0"};
  }
  auto once = [&](std::optional<double> killAfterMs) {
    if (powerCut) {
      fs::remove_all(durable);
      fs::create_directories(durable);
    }
    const Spawned s = spawn(self, folder, env);
    char byte = 0;
    const bool ready = ::read(s.ready, &byte, 1) == 1;
    const auto start = std::chrono::steady_clock::now();
    if (ready && killAfterMs) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(*killAfterMs));
      ::kill(s.pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    ::close(s.ready);
    if (powerCut) {
      rebuildAfterPowerCut(durable, image);
      replaceFolder(image, folder);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };

  // How long a save takes here, so the kills spread over the whole of one.
  std::vector<double> saves;
  for (int i = 0; i < 15; ++i) saves.push_back(once(std::nullopt));
  std::sort(saves.begin(), saves.end());
  const double span = saves[saves.size() / 2] * 1.2;
  bool fromBackup = false;
  int generation = loadedGeneration(folder, fromBackup).value_or(-1);
  std::printf("%s: one save takes %.2f ms (median of 15); kills spread over 0..%.2f ms\n", powerCut ? "power" : "plain",
              saves[saves.size() / 2], span);

  Tally tally;
  std::uniform_real_distribution<double> moment(0.0, span);
  for (int i = 0; i < kills; ++i) {
    once(moment(random));
    const auto loaded = loadedGeneration(folder, fromBackup);
    tally.fromBackup += fromBackup ? 1 : 0;
    if (loaded && *loaded == generation) {
      ++tally.old;
    } else if (loaded && *loaded == generation + 1) {
      ++tally.fresh;
      generation = *loaded;
    } else {
      ++tally.corrupt;
      std::printf("  kill %d: loaded %s, expected %d or %d\n", i, loaded ? std::to_string(*loaded).c_str() : "nothing whole",
                  generation, generation + 1);
      if (loaded) generation = *loaded;
    }
  }
  std::printf("%s: %d kills: %d old, %d new, %d neither (%d loaded from the last good copy)\n", powerCut ? "power" : "plain",
              kills, tally.old, tally.fresh, tally.corrupt, tally.fromBackup);
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return child(argv[2]);
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  const fs::path root = argc > 2 ? fs::path(argv[2]) : fs::current_path() / "bench-crash-saves";
  fs::remove_all(root);
  fs::create_directories(root);
  std::mt19937 random(20261224);
  const Tally plain = run(argv[0], root, false, kills, random);
  const Tally power = run(argv[0], root, true, kills, random);
  fs::remove_all(root);
  return plain.corrupt + power.corrupt == 0 ? 0 : 1;
}
