/*
 * Drives the mixer with short generated clips and compares the mixed 16-bit samples exactly, with
 * no audio device opened. Clips go in through play, mixFrames pulls a buffer out, and the return
 * values and playing count show which channels are still held. The calls in the channel test build
 * on each other, because one mixer carries its positions and channels from step to step.
 */
#include "platform/sound_mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr int kFrame = 4;  // 16-bit stereo

// `frames` frames of one value on both channels, or of a rising ramp from it.
SoundSamples tone(int frames, int16_t value, int16_t rise = 0) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(value + i * rise);
    s.push_back(v);
    s.push_back(v);
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(s.size() * 2);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!s.empty()) std::memcpy(bytes->data(), s.data(), bytes->size());
  return bytes;
}

std::vector<int16_t> mixFrames(SoundMixer& mixer, int frames, bool* lastEnded = nullptr) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);  // garbage the mix must overwrite
  const bool ended = mixer.mix(reinterpret_cast<uint8_t*>(out.data()), frames * kFrame);
  if (lastEnded) *lastEnded = ended;
  return out;
}

struct Voice {
  int16_t value;
  int volume;
};
struct MixCase {
  const char* name;
  std::vector<Voice> voices;
  int16_t heard;
};

// Each case gets a fresh mixer and clips as long as the buffer, so no silent tail mixes into the
// check. Volume 64 of 128 turns 1000 into 500, and 30000 + 10000 = 40000 is held at 32767 instead
// of wrapping negative.
TEST(SoundMixerTest, ClipsSumAtTheirVolumeAndClipAtFullScale) {
  const MixCase cases[] = {
      {"one clip as it is", {{1000, SoundMixer::kFullVolume}}, 1000},
      {"two clips add", {{1000, SoundMixer::kFullVolume}, {-3000, SoundMixer::kFullVolume}}, -2000},
      {"three clips add", {{1000, 128}, {2000, 128}, {4000, 128}}, 7000},
      {"over full scale holds at the top", {{30000, 128}, {10000, 128}}, 32767},
      {"under full scale holds at the bottom", {{-30000, 128}, {-10000, 128}}, -32768},
      {"half volume", {{1000, 64}}, 500},
      {"silent volume", {{1000, 0}, {-700, 128}}, -700},
      {"volume above full is full", {{1000, 500}}, 1000},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMixer mixer(AUDIO_S16SYS, kFrame);
    for (const Voice& v : c.voices) EXPECT_GE(mixer.play(tone(8, v.value), v.volume), 0);
    const auto out = mixFrames(mixer, 8);
    for (int16_t sample : out) ASSERT_EQ(sample, c.heard);
  }
}

TEST(SoundMixerTest, AClipPlaysOnAcrossBuffersAndItsEndFreesItsChannel) {
  SoundMixer mixer(AUDIO_S16SYS, kFrame);
  const int channel = mixer.play(tone(6, 100, 10));
  ASSERT_GE(channel, 0);
  bool ended = true;
  auto first = mixFrames(mixer, 4, &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(first, (std::vector<int16_t>{100, 100, 110, 110, 120, 120, 130, 130}));
  mixer.setVolume(channel, 64);
  // Two of the six frames are left, 140 and 150. At half volume they come out as 70 and 75.
  auto second = mixFrames(mixer, 4, &ended);
  EXPECT_TRUE(ended) << "the last sound ended in this buffer";
  EXPECT_EQ(second, (std::vector<int16_t>{70, 70, 75, 75, 0, 0, 0, 0})) << "the rest of the buffer is silence";
  EXPECT_EQ(mixer.playing(), 0);
  mixFrames(mixer, 4, &ended);
  EXPECT_FALSE(ended) << "said once, when it happens";

  // Every channel busy: one more is refused until one ends.
  for (int i = 0; i < SoundMixer::kChannels; ++i) EXPECT_EQ(mixer.play(tone(i + 1, 1)), i);
  EXPECT_EQ(mixer.play(tone(4, 1)), -1);
  EXPECT_EQ(mixer.playing(), SoundMixer::kChannels);
  // Clip i is i + 1 frames long, so one frame ends channel 0 alone. The result stays false because
  // other channels still play.
  mixFrames(mixer, 1, &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(mixer.playing(), SoundMixer::kChannels - 1);
  EXPECT_EQ(mixer.play(tone(4, 1)), 0) << "the channel whose clip ended";
  mixer.stopAll();
  EXPECT_EQ(mixer.playing(), 0);
  EXPECT_EQ(mixFrames(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(mixer.play(nullptr), -1);
  EXPECT_EQ(mixer.play(tone(0, 1)), -1) << "an empty clip takes no channel";
}

}  // namespace
}  // namespace platform
