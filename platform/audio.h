// Sound effects and vibration. open(true) plays through our own mixer
// (platform/sound_mixer.h) on SDL's audio device when one opens; otherwise
// (sound disabled, no device, headless runs) a silent backend takes its place
// that plays nothing but counts, so tests can check what would have been heard. Clips are WAV files, by default from the assets'
// "sounds/" folder. A missing clip is logged once and then plays nothing.
// The device is closed after a quiet spell (kQuietSpell of silence after the
// last sound ends) so that no audio thread wakes the machine while nothing
// plays, and opened again, with the same format, by the next sound; loaded
// clips stay. A device that does not open again leaves the game silent.
// Vibration: desktops have no vibrator, so vibrate() writes a log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/task_owner.h"

namespace platform {

class Log;
class Scheduler;

using ClipId = int32_t;
constexpr ClipId kNoClip = -1;

class Audio {
 public:
  // Seconds of silence after which the device is closed.
  static constexpr double kQuietSpell = 2.0;

  // `soundFolder` is where clip(name) looks; empty = assetsDir() / "sounds".
  // The quiet spell is timed on the scheduler's real time.
  Audio(Log& log, Scheduler& scheduler, std::filesystem::path soundFolder = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // True when a real device is playing; false means the silent backend.
  bool open(bool enabled);
  void close();
  bool audible() const { return mixerOpen_; }

  // Loads a WAV file. The same path twice gives the same id. A file that is
  // missing or unreadable still gets an id (logged once); playing it does nothing.
  ClipId load(const std::filesystem::path& path);
  // soundFolder / (name + ".wav"); `name` may also carry its own extension.
  ClipId clip(std::string_view name);

  // Plays the clip once over whatever else is playing (the device resumes first).
  void play(ClipId id);
  // While nothing plays the device is paused, so the mixer does not run 40
  // times a second for silence. The mixer raises an event of this SDL type
  // (0 without a device) when its last sound ends; its handler calls
  // pauseIfSilent() on the main thread.
  static uint32_t idleEventType();
  void pauseIfSilent();
  bool devicePaused() const { return devicePaused_; }
  // Closed after a quiet spell; the next play() opens it again.
  bool deviceAsleep() const { return mixerOpen_ && !device_; }
  // Sounds the mixer is playing now (0 without a device).
  int soundsPlaying() const;
  void vibrate(int ms);

  // Plays of loadable clips since open (both backends count the same way).
  int64_t playedCount() const { return playedCount_; }
  ClipId lastPlayed() const { return lastPlayed_; }
  std::string lastPlayedName() const;
  int64_t vibrateCount() const { return vibrateCount_; }
  int lastVibrateMs() const { return lastVibrateMs_; }

 private:
  struct Clip;
  void loadInto(Clip& clip);
  void releaseChunks();
  void startQuietSpell(double soundSeconds);
  void sleepDevice();
  bool wakeDevice();
  bool openDevice();
  void closeDevice();

  struct Format {
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    bool operator==(const Format&) const = default;
  };

  Log& log_;
  std::filesystem::path soundFolder_;
  std::vector<std::unique_ptr<Clip>> clips_;
  struct Device;
  std::unique_ptr<Device> device_;  // null while closed or asleep
  bool mixerOpen_ = false;
  bool devicePaused_ = false;
  Format format_;           // what the device gave at open; clips are decoded to it
  double soundsEndAt_ = 0;  // real time the last sound started ends
  TaskOwner tasks_;
  int64_t playedCount_ = 0;
  ClipId lastPlayed_ = kNoClip;
  int64_t vibrateCount_ = 0;
  int lastVibrateMs_ = 0;
};

}  // namespace platform
