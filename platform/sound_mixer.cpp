/*
 * Adds up to kChannels sounds together into a byte buffer. A channel is busy exactly while it
 * holds samples: play fills the first empty one, and mix moves each along and empties it at its
 * end. Holding the shared pointer keeps the bytes alive while they play, even if the caller lets
 * go.
 */
#include "platform/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

int SoundMixer::play(SoundSamples samples, int volume) {
  if (!samples || samples->empty()) return -1;
  for (int i = 0; i < kChannels; ++i) {
    Channel& c = channels_[i];
    if (c.samples) continue;
    c.samples = std::move(samples);
    c.position = 0;
    c.volume = std::clamp(volume, 0, kFullVolume);
    return i;
  }
  return -1;
}

void SoundMixer::setVolume(int channel, int volume) {
  if (channel >= 0 && channel < kChannels) channels_[channel].volume = std::clamp(volume, 0, kFullVolume);
}

int SoundMixer::playing() const {
  return static_cast<int>(std::count_if(std::begin(channels_), std::end(channels_),
                                        [](const Channel& c) { return c.samples != nullptr; }));
}

void SoundMixer::stopAll() {
  for (Channel& c : channels_) c = Channel{};
}

bool SoundMixer::mix(uint8_t* out, int len) {
  // Every format this game opens is signed, so silence is all zero bytes.
  std::memset(out, 0, static_cast<size_t>(std::max(len, 0)));
  // Read before channels are freed, so the result marks the moment of ending. After stopAll the
  // next call returns false.
  const bool wasPlaying = playing() > 0;
  // Rounds down to whole frames, so that a position does not stop inside one: len 10 with 4-byte
  // frames mixes 8 and leaves 2 silent.
  const auto want = static_cast<size_t>(std::max(len, 0)) / static_cast<size_t>(frameBytes_) *
                    static_cast<size_t>(frameBytes_);
  for (Channel& c : channels_) {
    if (!c.samples) continue;
    const size_t n = std::min(want, c.samples->size() - c.position);
    SDL_MixAudioFormat(out, c.samples->data() + c.position, format_, static_cast<Uint32>(n), c.volume);
    c.position += n;
    if (c.position >= c.samples->size()) c = Channel{};
  }
  return wasPlaying && playing() == 0;
}

}  // namespace platform
