// The application: the platform object, GS, the level and quest services, the
// screens and popup templates, and the run loop.
//   - Window runs use the platform's real loop (it sleeps while nothing is due).
//   - Headless and offscreen runs are on a virtual clock; without a script
//     they run until the lobby shows, then quit.
//   - The platform's pause and quit events save everything (GS.SaveData).
//   - What the splash's first frame does not need (the store) is made once
//     that frame is on screen (Platform::afterFirstPresent).
// Objects are made in that order and destroyed in reverse; the screens go
// first so no screen outlives the services it uses.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/options.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "state/game_config.h"

class GS;
class GameServices;
class InAppPurchase;
class LevelManager;
namespace billing {
class LocalStore;
}
class QuestManager;
class TimerController;
class FacebookadsManager;
class PromotionService;

class GameApp {
 public:
  static constexpr const char* kFirstScreen = "Splash";

  // `config` when given; otherwise the configuration file `configFile`, else
  // thola.json in the data folder, else the built-in defaults.
  explicit GameApp(platform::PlatformOptions options, std::optional<GameConfig> config = std::nullopt,
                   std::optional<std::filesystem::path> configFile = std::nullopt);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // The platform options of a command line.
  static platform::PlatformOptions platformOptions(const AppOptions& options);

  platform::Platform& platform() { return *platform_; }
  GS& gs() { return *gs_; }
  LevelManager& levels() { return *levels_; }
  QuestManager& quests() { return *quests_; }
  GameServices& services() { return *services_; }
  TimerController& timer() { return *timer_; }
  // Made once the first frame is on screen, or here when asked for sooner.
  InAppPurchase& purchases() {
    startStore();
    return *purchases_;
  }
  // The desktop's app store (its folder is "local-store" in the data folder).
  billing::LocalStore& localStore() {
    startStore();
    return *localStore_;
  }
  bool storeStarted() const { return purchases_ != nullptr; }
  PromotionService& promotions() { return *promotions_; }

  // The window's loop, or the short virtual run of a headless start; the exit status.
  int run();

 private:
  // The local store, the purchases and their wiring to the screens.
  void startStore();

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<GS> gs_;
  std::unique_ptr<PromotionService> promotions_;
  std::unique_ptr<LevelManager> levels_;
  std::unique_ptr<QuestManager> quests_;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<TimerController> timer_;
  std::unique_ptr<billing::LocalStore> localStore_;
  std::unique_ptr<InAppPurchase> purchases_;
  std::unique_ptr<FacebookadsManager> adverts_;
  std::unique_ptr<platform::DesktopOpener> opener_;
};
