// The game's own mixer: a fixed number of channels, each playing one sound's
// samples once, summed into the sound device's buffer. Sounds are already in
// the device's sample format (Audio converts every clip when it loads it), so
// mixing is one add per sample, clipped at full scale, at the channel's
// volume. Not thread-safe by itself: the device's callback runs mix() under
// SDL's audio lock and Audio takes that lock around every other call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

using SoundSamples = std::shared_ptr<const std::vector<uint8_t>>;

class SoundMixer {
 public:
  static constexpr int kFullVolume = 128;  // SDL_MIX_MAXVOLUME
  static constexpr int kChannels = 16;

  // `format` is an SDL audio format (AUDIO_S16SYS, ...); `frameBytes` the bytes
  // of one sample frame (every channel of one instant).
  SoundMixer(uint16_t format, int frameBytes) : format_(format), frameBytes_(frameBytes) {}

  // Starts the sound on a free channel; its number, or -1 when all are busy.
  int play(SoundSamples samples, int volume = kFullVolume);
  void setVolume(int channel, int volume);
  // Channels playing now.
  int playing() const;
  void stopAll();

  // Writes the next `len` bytes of the mix over `out` (silence where nothing
  // plays). A channel whose sound ends is free again at once. True when the
  // last sound playing ended in this call.
  bool mix(uint8_t* out, int len);

 private:
  struct Channel {
    SoundSamples samples;  // null: free
    size_t position = 0;
    int volume = kFullVolume;
  };
  uint16_t format_;
  int frameBytes_;
  Channel channels_[kChannels];
};

}  // namespace platform
