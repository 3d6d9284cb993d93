/*
 * Builds the analytics, games and picture services on the platform and joins them to the screens.
 * The services reach the UI through function fields set here, such as showAlert and
 * showInGamePicker, which open their popups under the scene's PopupParent. Several of these
 * lambdas keep a reference to the platform or its scene, so the platform has to outlive this
 * object.
 */
#include "app/game_services.h"

#include "app/service_host_of.h"

#include "lobby/leaderboard_ui.h"
#include "lobby/picture_picker.h"
#include "lobby/profile_script.h"
#include "platform/file_chooser.h"
#include "platform/platform.h"
#include "screens/alert_ui.h"
#include "screens/templates.h"
#include "services/analytics.h"
#include "services/leaderboard_manager.h"
#include "services/local_games_service.h"
#include "state/gs.h"

// Members are built in the order the class declares them, so the analytics service exists before
// AnalyticsInit takes a reference to it.
GameServices::GameServices(platform::Platform& platform, GS& gs)
    : analyticsService_(std::make_unique<analytics::LocalAnalytics>(platform.scheduler(), platform.log(),
                                                                    platform.clock(), platform.dataDir())),
      analytics_(std::make_unique<AnalyticsInit>(*analyticsService_, ServiceHostOf(gs))) {
  // Without --cloud-dir the cloud folder is the data folder's own: a fresh
  // data folder starts fresh, and the per-user folder keeps the per-user one.
  auto cloudFolder = [&platform]() -> std::filesystem::path {
    if (!platform.options().cloudDir.empty()) return platform.options().cloudDir;
    return platform.dataDir() / "cloud";
  };
  gamesService_ = std::make_unique<games::LocalGamesService>(platform.scheduler(), platform.log(), cloudFolder);
  leaderboard_ = std::make_unique<LeaderboardManager>(*gamesService_, ServiceHostOf(gs), gs.config().leaderBoardID);
  auto& scene = platform.scene();
  leaderboard_->showAlert = [&scene](const std::string& title, const std::string& message) {
    ShowAlert(PopupParent(scene), title, message);
  };
  leaderboard_->showLeaderboardScreen = [&scene] { OpenLeaderboardUI(PopupParent(scene)); };

  const bool window = platform.options().backend == platform::PlatformOptions::Backend::Window;
  pictureSources_ = std::make_unique<platform::PictureSources>(platform.scheduler(), platform.log(), window);
  pictureSources_->showInGamePicker = [&scene](const platform::PictureSources::Request& request) {
    OpenPicturePicker(PopupParent(scene), request);
  };
  // Does nothing when no picker is up or it is already closing, so a repeated hide closes it once.
  pictureSources_->hideInGamePicker = [] {
    if (PicturePickerUI::Inst && !PicturePickerUI::Inst->closing()) PicturePickerUI::Inst->onCloseScreen();
  };
  gs.ProfilePrefeb = PopupTemplate<ProfileScript>();
}

// Users go before what they use: the leaderboard before the games service it refers to,
// AnalyticsInit before its analytics service.
GameServices::~GameServices() {
  pictureSources_.reset();
  leaderboard_.reset();
  gamesService_.reset();
  analytics_.reset();
  analyticsService_.reset();
}
