// What the services need of the game, and nothing more: the platform's parts
// they use, the configuration, the wallet, the profile a cloud restore takes
// over, the promotions' lists, and a few calls into the screens. Services
// reach the game only through this (never through GS); the app builds it from
// GS (app/service_host_of.h), a test may build its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/game_config.h"
#include "state/player_records.h"
#include "state/promotion_records.h"
#include "state/usage_event.h"
#include "state/wallet.h"

namespace platform {
class DateClock;
class Log;
class Network;
class Prefs;
class Scheduler;
}  // namespace platform

struct ServiceHost {
  platform::Log& log;
  platform::Prefs& prefs;
  platform::Scheduler& scheduler;
  platform::DateClock& clock;
  platform::Network& network;
  const GameConfig& config;
  // Where the stored settings and pictures are kept.
  std::filesystem::path dataDir;
  // The one way the player's chips change.
  Wallet& wallet;
  // The saved profile (a cloud restore changes it in place), and the file of its picture.
  ProfileData& profile;
  std::string profilePicturePath;
  // Every key of the save set in the store again, without saving (after a change was put back).
  std::function<void()> restageSave;
  // The lobby's displays refreshed after the profile changed (nothing without a lobby).
  std::function<void()> profileChanged;
  // The promotions service's lists, which the lobby and the chip store show.
  std::vector<MoreGames>& moreGames;
  std::vector<OfferDetail>& offers;
  // A toast (duration 2 or 3: the short one), and a sound effect by number.
  std::function<void(const std::string& text, int duration)> toast;
  std::function<void(int sound)> playSound;
  // Pixels per design unit of the screen now (none: 1).
  std::function<float()> pixelsPerUnit;
  // Hears every usage event the game sends while online, for as long as the handle lives.
  std::function<std::shared_ptr<void>(std::function<void(const UsageEvent&)>)> listenUsageEvents;

  bool online() const;
};
