#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sound_mixer.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;
constexpr char kQuietTask[] = "sound quiet spell";

#if defined(__linux__) && !defined(__ANDROID__)
bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}
#endif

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

// The clip's samples in the device's format; null when the file is not a WAV
// SDL reads or cannot be converted (SDL's error says why).
SoundSamples decodeWav(const fs::path& path, const SDL_AudioSpec& device) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  const bool read = SDL_LoadWAV_RW(file, 0, &spec, &data, &length) != nullptr;
  SDL_RWclose(file);
  if (!read) return nullptr;
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> wav(data, &SDL_FreeWAV);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, device.format, device.channels,
                        device.freq) < 0)
    return nullptr;
  auto samples = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
  std::copy(data, data + length, samples->begin());
  cvt.buf = samples->data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  samples->resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  samples->shrink_to_fit();
  return samples;
}
}  // namespace

// The open device and the mixer its callback runs.
struct Audio::Device {
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec spec{};
  std::unique_ptr<SoundMixer> mixer;  // made for the format the device gave

  Format format() const { return {spec.freq, spec.format, spec.channels}; }
  int frameBytes() const { return spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8); }

  // Runs on the audio thread (SDL holds the device's lock): mixes, and when
  // the last sound ends only tells the main thread, which pauses the device.
  static void SDLCALL fill(void* self, Uint8* out, int len) {
    if (!static_cast<Device*>(self)->mixer->mix(out, len)) return;
    SDL_Event event{};
    event.type = registeredIdleEvent();
    SDL_PushEvent(&event);
  }
};

namespace {
// Holds off the device's callback while the main thread touches its mixer.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(id_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID id_;
};
}  // namespace

uint32_t Audio::idleEventType() { return registeredIdleEvent(); }

void Audio::pauseIfSilent() {
  if (!device_ || devicePaused_) return;
  DeviceLock lock(device_->id);
  if (device_->mixer->playing() > 0) return;
  SDL_PauseAudioDevice(device_->id, 1);
  devicePaused_ = true;
}

struct Audio::Clip {
  fs::path path;
  std::string name;
  bool available = false;  // the file exists and (with a device) decoded
  bool reported = false;   // its failure was logged
  SoundSamples samples;    // in the device's format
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
      format_ = device_->format();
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
  for (auto& clip : clips_) clip->samples.reset();
}

void Audio::close() {
  tasks_.cancel(kQuietTask);
  closeDevice();
  mixerOpen_ = false;
  devicePaused_ = false;
  releaseChunks();
}

// The audio subsystem and a device with the settings the game uses, paused;
// on failure nothing is left open (SDL's error says why).
bool Audio::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  auto device = std::make_unique<Device>();
  SDL_AudioSpec want{};
  want.freq = kFrequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &Device::fill;
  want.userdata = device.get();
  // SDL converts to the hardware's sample format itself; rate and channels
  // we take as they come (clips are converted to them once, when loaded).
  device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &device->spec,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device->id == 0) {
    // Left running, the audio subsystem would keep a thread polling for devices.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // A new device starts paused: its callback does not run before this.
  device->mixer = std::make_unique<SoundMixer>(device->spec.format, device->frameBytes());
  device_ = std::move(device);
  devicePaused_ = true;  // the next sound resumes it
  return true;
}

void Audio::closeDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_->id);  // waits for the callback to finish
  device_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  if (!device_) return;
  closeDevice();
  devicePaused_ = false;
}

// False when the device would not open again: the game then stays silent
// (logged once; no further tries).
bool Audio::wakeDevice() {
  if (!deviceAsleep()) return true;
  if (!openDevice()) {
    log_.warn("sound: the sound device did not open again (" + std::string(SDL_GetError()) + "); running silent");
    mixerOpen_ = false;
    releaseChunks();
    return false;
  }
  const Format now = device_->format();
  const bool sameFormat = now == format_;
  format_ = now;
  for (auto& clip : clips_) {
    // Clips loaded while asleep, or all of them if the device changed its format.
    if (clip->available && (!clip->samples || !sameFormat)) loadInto(*clip);
  }
  return true;
}

int Audio::soundsPlaying() const {
  if (!device_) return 0;
  DeviceLock lock(device_->id);
  return device_->mixer->playing();
}

void Audio::loadInto(Clip& clip) {
  clip.samples.reset();
  std::error_code ec;
  if (!fs::is_regular_file(clip.path, ec)) {
    clip.available = false;
    if (!clip.reported) log_.warn("sound: clip " + clip.path.string() + " is missing; it will not play");
    clip.reported = true;
    return;
  }
  if (device_) {
    clip.samples = decodeWav(clip.path, device_->spec);
    if (!clip.samples) {
      clip.available = false;
      if (!clip.reported)
        log_.warn("sound: clip " + clip.path.string() + " cannot be decoded: " + SDL_GetError());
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
  if (clip.samples && device_) {
    int channel = -1;
    {
      DeviceLock lock(device_->id);
      channel = device_->mixer->play(clip.samples);
    }
    if (channel < 0) {
      // All channels busy: a dropped effect is not worth more than a note.
      log_.info("sound: " + clip.name + " not played: all " + std::to_string(SoundMixer::kChannels) +
                " channels are busy");
    } else if (devicePaused_) {
      SDL_PauseAudioDevice(device_->id, 0);
      devicePaused_ = false;
    }
    const int bytesPerSecond = device_->spec.freq * device_->frameBytes();
    startQuietSpell(bytesPerSecond > 0 ? static_cast<double>(clip.samples->size()) / bytesPerSecond : 0);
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
