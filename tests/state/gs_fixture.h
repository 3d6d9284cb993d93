// A GS on a fresh data folder with a real stored-settings file, the built
// assets and the platform's own parts (silent sound, offline, fixed date).
// restart() destroys GS and the in-memory store and starts again from disk, as
// a new run of the program would; a destroy without SaveData is a forced kill.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../platform/test_temp_folder.h"
#include "platform/audio.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "state/gs.h"

class GSFixture : public ::testing::Test {
 protected:
  GSFixture() { log.setQuiet(true); }
  ~GSFixture() override { stop(); }

  std::filesystem::path prefsFile() const { return data.path() / platform::Prefs::kFileName; }

  // Stored settings as a previous run left them (written to disk now).
  void store(const std::function<void(platform::Prefs&)>& fill) {
    platform::Prefs p(log);
    p.load(prefsFile());
    fill(p);
    ASSERT_TRUE(p.save());
  }

  GS& start() {
    stop();
    prefs = std::make_unique<platform::Prefs>(log);
    prefs->load(prefsFile());
    audio = std::make_unique<platform::Audio>(log, scheduler, assets / "sounds");
    audio->open(false);
    GameConfig config;
    config.versionText = "1.0";
    if (!std::filesystem::exists(assets / "robots.json"))
      config.rosterFile = std::filesystem::path(THOLA_SOURCE_DIR) / "data" / "robots.json";
    GSHost host{log,   *prefs, *audio, scheduler, random, network, clock, data.path(), assets,
                [this](const std::string& screen) { screens.push_back(screen); },
                [this](const std::string& text, int duration) { toasts.push_back({text, duration}); }};
    gs = std::make_unique<GS>(std::move(host), config);
    return *gs;
  }

  // Ends the run without saving (a forced kill).
  void stop() {
    gs.reset();
    audio.reset();
    prefs.reset();
  }

  GS& restart() { return start(); }

  void runReal(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) scheduler.advance(1.0 / 60);
  }

  platform::testing::TempFolder data;
  std::filesystem::path assets = THOLA_ASSETS_DIR;
  platform::Log log;
  platform::Scheduler scheduler;
  platform::Random random{12345};
  platform::Network network{/*offline=*/true};
  platform::DateClock clock{platform::LocalDateTime::parse("2026-03-14 09:26:53")};
  std::unique_ptr<platform::Prefs> prefs;
  std::unique_ptr<platform::Audio> audio;
  std::unique_ptr<GS> gs;
  std::vector<std::string> screens;
  std::vector<std::pair<std::string, int>> toasts;
};
