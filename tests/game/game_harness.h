// The real game, headless on the virtual clock, on a fresh data folder:
// start() makes the app (as the program would), startInLobby() also waits for
// the lobby, run() feeds script lines to the script runner and line() runs one.
// stop() drops the app without a quit (nothing saved, as a forced kill); a
// later start() begins again from what is on disk.
// The app must register every screen itself: a missing "Playing" fails the start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../platform/offscreen_options.h"
#include "../platform/test_temp_folder.h"
#include "app/game_app.h"
#include "app/script_runner.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/screens.h"
#include "platform/toasts.h"
#include "screens/alert_ui.h"
#include "state/gs.h"

class GameHarness : public ::testing::Test {
 protected:
  ~GameHarness() override { stop(); }

  struct Start {
    uint64_t seed = 7;
    std::string now = "2026-03-14 09:00:00";
    bool offline = true;
    // Online whatever the machine's interfaces say (offline must be false).
    bool online = false;
    // The games service's cloud folder; empty: "cloud" in the data folder.
    std::filesystem::path cloudDir{};
    // The data folder; empty: the harness's own.
    std::filesystem::path dataDir{};
    // No cloud folder given at all: the game picks its own, as with no --cloud-dir.
    bool gameChoosesCloud = false;
    GameConfig config{};
    // A fresh data folder's first lobby asks to sign in to the games service;
    // unless a test asks for that prompt, startInLobby takes it away unanswered.
    bool signInPrompt = false;
    // Offscreen draws frames, for screenshots.
    platform::PlatformOptions::Backend backend = platform::PlatformOptions::Backend::Headless;
  };

  GameApp& start(Start how) {
    stop();
    platform::PlatformOptions options;
    options.backend = how.backend;
    options.dataDir = how.dataDir.empty() ? data.path() : how.dataDir;
    options.seed = how.seed;
    options.now = how.now;
    options.offline = how.offline && !how.online;
    if (!how.gameChoosesCloud) options.cloudDir = how.cloudDir.empty() ? options.dataDir / "cloud" : how.cloudDir;
    options.assumeOnline = how.online;
    options.assetsDir = THOLA_ASSETS_DIR;
    options.sound = false;
    options.quietLog = true;
    platform::testing::useShotsSize(options);
    how.config.versionText = "1.0";
    app = std::make_unique<GameApp>(options, how.config);
    if (how.online) app->platform().network().assumeReachable(true);
    EXPECT_TRUE(app->platform().screens().has("Playing")) << "the app registers no match screen";
    runner = std::make_unique<ScriptRunner>(*app, out, err);
    return *app;
  }
  GameApp& start() { return start(Start{}); }

  // Starts and waits for the lobby.
  GameApp& startInLobby(Start how) {
    const bool keepPrompt = how.signInPrompt;
    start(std::move(how));
    run("until-screen Dashboard 10");
    if (!keepPrompt) dropSignInPrompt();
    return *app;
  }
  void dropSignInPrompt() {
    for (auto* element : scene().inDrawOrder()) {
      auto* alert = dynamic_cast<AlertUI*>(element);
      if (alert && alert->title && alert->title->text() == "Google play SignIn") alert->destroy();
    }
    scene().endFrame();
  }
  GameApp& startInLobby() { return startInLobby(Start{}); }

  void stop() {
    runner.reset();
    app.reset();
  }

  // Runs script lines; fails the test on the first line that fails.
  void run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream errors;
    ScriptRunner r(*app, out, errors);
    ASSERT_EQ(r.run(in, "test"), 0) << errors.str();
  }
  // Runs one line and returns why it failed ("" on success).
  std::string line(const std::string& text) { return runner->runLine(text); }

  GS& gs() { return app->gs(); }
  platform::Platform& plat() { return app->platform(); }
  platform::Scene& scene() { return app->platform().scene(); }
  std::string screen() { return app->platform().screens().current(); }
  void advance(double seconds) { app->platform().advance(seconds); }
  const std::vector<platform::ToastRecord>& toasts() { return scene().toasts().history(); }
  bool logged(const std::string& fragment) { return plat().log().contains(fragment); }
  platform::Json state() { return runner->stateJson(); }

  template <class T>
  T* findAs(const std::string& name) {
    return scene().root().findAs<T>(name);
  }

  platform::testing::TempFolder data;
  std::unique_ptr<GameApp> app;
  std::unique_ptr<ScriptRunner> runner;
  std::ostringstream out;
  std::ostringstream err;
};
