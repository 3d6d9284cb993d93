#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
constexpr int kChannels = 16;
constexpr int kBufferFrames = 1024;
constexpr char kQuietTask[] = "sound quiet spell";

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Whether any sound device or sound server could answer. Asking the sound
// library on a machine with none fills the console with its own complaints,
// so without a sign of one the game stays silent. SDL_AUDIODRIVER, when set,
// is always tried.
bool soundDeviceLikely() {
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
#if defined(__linux__) && !defined(__ANDROID__)
  if (std::getenv("PULSE_SERVER")) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const fs::path dir = runtime;
    if (present(dir / "pulse" / "native") || present(dir / "pipewire-0")) return true;
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}
uint32_t registeredIdleEvent() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// Runs on the audio thread: only tells the main thread, which pauses the device.
void onChannelFinished(int) {
  if (Mix_Playing(-1) > 0) return;
  SDL_Event event{};
  event.type = registeredIdleEvent();
  SDL_PushEvent(&event);
}
}  // namespace

uint32_t Audio::idleEventType() { return registeredIdleEvent(); }

void Audio::pauseIfSilent() {
  if (!mixerOpen_ || asleep_ || devicePaused_ || Mix_Playing(-1) > 0) return;
  SDL_PauseAudio(1);
  devicePaused_ = true;
}

struct Audio::Clip {
  fs::path path;
  std::string name;
  bool available = false;  // the file exists and (with a device) decoded
  bool reported = false;   // its failure was logged
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
};

Audio::Audio(Log& log, Scheduler& scheduler, fs::path soundFolder)
    : log_(log),
      soundFolder_(soundFolder.empty() ? assetsDir() / "sounds" : std::move(soundFolder)),
      tasks_(scheduler) {}

Audio::~Audio() { close(); }

bool Audio::open(bool enabled) {
  close();
  playedCount_ = 0;
  lastPlayed_ = kNoClip;
  if (enabled && !soundDeviceLikely()) {
    log_.info("sound: no sound device found; running silent");
  } else if (enabled) {
    if (openDevice()) {
      mixerOpen_ = true;
      Mix_QuerySpec(&format_.frequency, &format_.format, &format_.channels);
      pauseIfSilent();
      startQuietSpell(0);
    } else {
      log_.info("sound: no sound device (" + std::string(SDL_GetError()) + "); running silent");
    }
  } else {
    log_.info("sound: off");
  }
  for (auto& clip : clips_) loadInto(*clip);
  return mixerOpen_;
}

void Audio::releaseChunks() {
  for (auto& clip : clips_) clip->chunk.reset();
}

void Audio::close() {
  tasks_.cancel(kQuietTask);
  if (mixerOpen_ && !asleep_) {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    releaseChunks();
    Mix_CloseAudio();
  }
  mixerOpen_ = false;
  asleep_ = false;
  devicePaused_ = false;
  releaseChunks();
  if (sdlAudioInit_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
  }
}

// The audio subsystem and the mixer with the settings the game uses; on
// failure nothing is left open (SDL's error says why).
bool Audio::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    // Left running, the audio subsystem would keep a thread polling for devices.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdlAudioInit_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_ChannelFinished(&onChannelFinished);
  return true;
}

// Even a paused device keeps SDL's audio thread waking once a buffer, and the
// audio subsystem may poll for devices: both go while the game is quiet.
// The clips' decoded sounds stay for the next open.
void Audio::startQuietSpell(double soundSeconds) {
  const double now = tasks_.scheduler().now(TimeKind::Real);
  soundsEndAt_ = std::max(soundsEndAt_, now + soundSeconds);
  tasks_.cancel(kQuietTask);
  tasks_.after(soundsEndAt_ + kQuietSpell - now, [this] { sleepDevice(); }, TimeKind::Real, kQuietTask);
}

void Audio::sleepDevice() {
  if (!mixerOpen_ || asleep_) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioInit_ = false;
  asleep_ = true;
  devicePaused_ = false;
}

// False when the device would not open again: the game then stays silent
// (logged once; no further tries).
bool Audio::wakeDevice() {
  if (!asleep_) return true;
  asleep_ = false;
  if (!openDevice()) {
    log_.warn("sound: the sound device did not open again (" + std::string(SDL_GetError()) + "); running silent");
    mixerOpen_ = false;
    releaseChunks();
    return false;
  }
  Format now;
  Mix_QuerySpec(&now.frequency, &now.format, &now.channels);
  const bool sameFormat = now == format_;
  format_ = now;
  for (auto& clip : clips_) {
    // Clips loaded while asleep, or all of them if the device changed its format.
    if (clip->available && (!clip->chunk || !sameFormat)) loadInto(*clip);
  }
  return true;
}

int Audio::soundsPlaying() const { return mixerOpen_ && !asleep_ ? Mix_Playing(-1) : 0; }

void Audio::loadInto(Clip& clip) {
  clip.chunk.reset();
  std::error_code ec;
  if (!fs::is_regular_file(clip.path, ec)) {
    clip.available = false;
    if (!clip.reported) log_.warn("sound: clip " + clip.path.string() + " is missing; it will not play");
    clip.reported = true;
    return;
  }
  if (mixerOpen_ && !asleep_) {
    // We close the file ourselves: SDL_mixer leaks it when asked to and the
    // data turns out not to be a sound.
    if (SDL_RWops* file = SDL_RWFromFile(clip.path.c_str(), "rb")) {
      clip.chunk.reset(Mix_LoadWAV_RW(file, 0));
      SDL_RWclose(file);
    }
    if (!clip.chunk) {
      clip.available = false;
      if (!clip.reported)
        log_.warn("sound: clip " + clip.path.string() + " cannot be decoded: " + Mix_GetError());
      clip.reported = true;
      return;
    }
  }
  clip.available = true;
}

ClipId Audio::load(const fs::path& path) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i]->path == path) return static_cast<ClipId>(i);
  }
  auto clip = std::make_unique<Clip>();
  clip->path = path;
  clip->name = path.stem().string();
  loadInto(*clip);
  clips_.push_back(std::move(clip));
  return static_cast<ClipId>(clips_.size() - 1);
}

ClipId Audio::clip(std::string_view name) {
  fs::path file = soundFolder_ / std::string(name);
  if (!file.has_extension()) file += ".wav";
  return load(file);
}

void Audio::play(ClipId id) {
  if (id == kNoClip) return;
  assert(id >= 0 && static_cast<size_t>(id) < clips_.size() && "Audio::play: id not made by this Audio");
  if (id < 0 || static_cast<size_t>(id) >= clips_.size()) return;
  Clip& clip = *clips_[static_cast<size_t>(id)];
  if (!clip.available) return;  // logged once when it was loaded
  if (mixerOpen_ && wakeDevice() && !clip.available) return;  // it did not decode
  if (mixerOpen_ && clip.chunk) {
    if (devicePaused_) {
      SDL_PauseAudio(0);
      devicePaused_ = false;
    }
    if (Mix_PlayChannel(-1, clip.chunk.get(), 0) < 0) {
      // All channels busy: a dropped effect is not worth more than a note.
      log_.info(std::string("sound: ") + clip.name + " not played: " + Mix_GetError());
    }
    const int bytesPerSecond = format_.frequency * format_.channels * (SDL_AUDIO_BITSIZE(format_.format) / 8);
    startQuietSpell(bytesPerSecond > 0 ? static_cast<double>(clip.chunk->alen) / bytesPerSecond : 0);
  }
  ++playedCount_;
  lastPlayed_ = id;
}

std::string Audio::lastPlayedName() const {
  if (lastPlayed_ == kNoClip) return {};
  return clips_[static_cast<size_t>(lastPlayed_)]->name;
}

void Audio::vibrate(int ms) {
  ++vibrateCount_;
  lastVibrateMs_ = ms;
  log_.info("vibrate " + std::to_string(ms) + " ms");
}

}  // namespace platform
