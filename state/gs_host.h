// What GS needs of the platform, as plain references: the app hands in the
// Platform's parts (GS(platform::Platform&) builds this), tests may hand in
// their own set on a temporary data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Audio;
class DateClock;
class HttpClient;
class Log;
class Network;
class Prefs;
class Random;
class Scheduler;
}  // namespace platform

struct GSHost {
  platform::Log& log;
  platform::Prefs& prefs;
  platform::Audio& audio;
  platform::Scheduler& scheduler;
  platform::Random& random;
  platform::Network& network;
  platform::DateClock& clock;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  // Replaces the current screen (deferred to the end of the frame by the platform).
  std::function<void(const std::string& screen)> loadScreen;
  // The platform's toast service; duration values 2 and 3 are its short duration.
  std::function<void(const std::string& text, int duration)> showToast;
  // HTTP on the game loop (the profile picture read off the decoding worker); none: read on the loop.
  platform::HttpClient* http = nullptr;
  // Pixels per design unit of the screen now (downloaded pictures are fitted
  // to their box at this scale); none: 1.
  std::function<float()> pixelsPerUnit{};
  // Who answers the window's close (a screen that asks first; empty: none), and quitting as the
  // player would (saved).
  std::function<void(std::function<bool()>)> setCloseGuard{};
  std::function<void()> quit{};
  // The run's --seed, kept with each replay; none: the draws were not seeded.
  std::optional<uint64_t> seed{};
};
