#include "platform/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A 16-bit PCM WAV: `frames` frames of `channels` samples, sample i being sample(i).
void writePcm(const fs::path& path, uint32_t rate, uint16_t channels, int frames,
              const std::function<int16_t(int)>& sample) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames) * channels * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int i = 0; i < frames * channels; ++i) u16(static_cast<uint16_t>(sample(i)));
}

// A short mono clip of a rising tone.
void writeWav(const fs::path& path, int samples) {
  writePcm(path, 22050, 1, samples, [](int i) { return static_cast<int16_t>((i * 97) % 20000); });
}

// One value on every channel.
void writeTone(const fs::path& path, uint32_t rate, uint16_t channels, int frames, int16_t value) {
  writePcm(path, rate, channels, frames, [value](int) { return value; });
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    log.setQuiet(true);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never make a noise in a test run
    writeWav(folder / "0.wav", 2205);
    writeWav(folder / "2.wav", 2205);
  }
  // Real seconds on the virtual clock, a frame at a time.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) scheduler.advance(1.0 / 60);
  }
  Log log;
  Scheduler scheduler;
  testing::TempFolder folder;
};

TEST_F(AudioTest, SilentBackendCountsPlaysOfExistingClips) {
  Audio audio(log, scheduler, folder.path());
  EXPECT_FALSE(audio.open(false));
  EXPECT_FALSE(audio.audible());
  const ClipId press = audio.clip("0");
  const ClipId chips = audio.clip("2");
  EXPECT_NE(press, chips);
  EXPECT_EQ(audio.clip("0"), press);                 // same file, same id
  EXPECT_EQ(audio.load(folder / "0.wav"), press);    // by path as well
  audio.play(press);
  audio.play(chips);
  audio.play(press);
  EXPECT_EQ(audio.playedCount(), 3);
  EXPECT_EQ(audio.lastPlayed(), press);
  EXPECT_EQ(audio.lastPlayedName(), "0");
  audio.play(kNoClip);
  EXPECT_EQ(audio.playedCount(), 3);
}

TEST_F(AudioTest, MissingClipIsLoggedOnceAndPlaysNothing) {
  Audio audio(log, scheduler, folder.path());
  audio.open(false);
  const ClipId missing = audio.clip("9");
  audio.clip("9");
  audio.play(missing);
  audio.play(missing);
  EXPECT_EQ(audio.playedCount(), 0);
  EXPECT_EQ(audio.lastPlayed(), kNoClip);
  int lines = 0;
  for (const auto& line : log.recent()) lines += line.find("9.wav") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(AudioTest, DeviceBackendLoadsAndPlaysWav) {
  Audio audio(log, scheduler, folder.path());
  const ClipId early = audio.clip("0");  // loaded before the device opens
  if (!audio.open(true)) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  const ClipId later = audio.clip("2");
  EXPECT_TRUE(audio.devicePaused()) << "nothing plays yet: the mixer should not run";
  audio.play(early);
  EXPECT_FALSE(audio.devicePaused()) << "a sound resumes the device";
  audio.pauseIfSilent();
  EXPECT_FALSE(audio.devicePaused()) << "still playing";
  audio.play(later);
  EXPECT_EQ(audio.playedCount(), 2);

  std::ofstream(folder / "bad.wav") << "not a wav";
  const ClipId bad = audio.clip("bad");
  audio.play(bad);
  EXPECT_EQ(audio.playedCount(), 2);
  EXPECT_TRUE(log.contains("bad.wav"));
  audio.close();
  audio.play(early);  // closed: the silent backend takes over
  EXPECT_EQ(audio.playedCount(), 3);
}

// The device closes once nothing has played for the quiet spell and opens
// again, playing, for the next sound; a long sound holds it open to its end.
TEST_F(AudioTest, DeviceSleepsAfterAQuietSpellAndWakesForTheNextSound) {
  writeWav(folder / "long.wav", 22050 * 3);  // 3 s
  Audio audio(log, scheduler, folder.path());
  const ClipId early = audio.clip("0");  // 0.1 s
  if (!audio.open(true)) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  run(Audio::kQuietSpell - 0.1);
  EXPECT_FALSE(audio.deviceAsleep());
  run(0.2);
  ASSERT_TRUE(audio.deviceAsleep()) << "silent for the whole spell after opening";

  const ClipId later = audio.clip("2");  // loaded while asleep
  audio.play(later);
  EXPECT_FALSE(audio.deviceAsleep());
  EXPECT_TRUE(audio.audible());
  EXPECT_EQ(audio.soundsPlaying(), 1) << "the sound that woke the device plays";
  EXPECT_EQ(audio.playedCount(), 1);

  // Each sound starts the spell again from its end.
  run(1.5);
  audio.play(early);
  run(1.5);
  EXPECT_FALSE(audio.deviceAsleep()) << "1.4 s after the last sound ended";
  run(0.7);
  EXPECT_TRUE(audio.deviceAsleep());

  audio.play(audio.clip("long"));
  EXPECT_EQ(audio.soundsPlaying(), 1);
  run(3 + Audio::kQuietSpell - 0.1);
  EXPECT_FALSE(audio.deviceAsleep()) << "the long sound ended less than a spell ago";
  run(0.2);
  EXPECT_TRUE(audio.deviceAsleep());
  EXPECT_EQ(audio.playedCount(), 3);
  EXPECT_FALSE(log.contains("did not open"));
}

TEST_F(AudioTest, DeviceThatDoesNotOpenAgainLeavesTheGameSilent) {
  Audio audio(log, scheduler, folder.path());
  const ClipId press = audio.clip("0");
  if (!audio.open(true)) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  run(Audio::kQuietSpell + 0.1);
  ASSERT_TRUE(audio.deviceAsleep());
  const std::string driver = std::getenv("SDL_AUDIODRIVER");
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audio.play(press);
  audio.play(press);
  run(Audio::kQuietSpell + 0.1);
  audio.play(press);
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  EXPECT_FALSE(audio.audible());
  EXPECT_FALSE(audio.deviceAsleep());
  EXPECT_EQ(audio.soundsPlaying(), 0);
  EXPECT_EQ(audio.playedCount(), 3) << "the silent backend goes on counting";
  int lines = 0;
  for (const auto& line : log.recent()) lines += line.find("did not open again") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one try, one line";
}

// SDL's "disk" driver writes what the device is given to a file: the clips
// played must be there, sample for sample, summed where they overlap, both
// on the device as first opened and on the device opened again after a quiet
// spell (the disk driver starts its file again at each opening).
TEST_F(AudioTest, TheDeviceIsGivenTheMixOfTheClipsPlayed) {
  constexpr int kFrames = 4410;
  writeTone(folder / "low.wav", 44100, 2, kFrames, 10000);
  writeTone(folder / "high.wav", 44100, 1, kFrames, 30000);  // mono: made stereo on loading
  for (const bool afterSleep : {false, true}) {
    SCOPED_TRACE(afterSleep ? "after the device slept" : "as first opened");
    const fs::path out = folder / "heard.raw";
    const std::string driver = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // a buffer a millisecond, not one in its own time
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    {
      Audio audio(log, scheduler, folder.path());
      const bool opened = audio.open(true);
      if (opened && afterSleep) {
        run(Audio::kQuietSpell + 0.1);
        ASSERT_TRUE(audio.deviceAsleep());
      }
      if (!opened) {
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        GTEST_SKIP() << "SDL has no disk audio driver here";
      }
      audio.play(audio.clip("low"));
      audio.play(audio.clip("high"));
      setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
      // The mixer says when its last sound has ended; then the device is closed,
      // which writes out the buffer that held the end.
      bool ended = false;
      SDL_Event event;
      while (!ended && SDL_WaitEventTimeout(&event, 10000)) ended = event.type == Audio::idleEventType();
      ASSERT_TRUE(ended) << "the clips never finished playing";
      audio.close();
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    std::ifstream in(out, std::ios::binary);
    std::vector<int16_t> heard;
    for (int16_t s; in.read(reinterpret_cast<char*>(&s), 2);) heard.push_back(s);
    ASSERT_GT(heard.size(), static_cast<size_t>(kFrames) * 2);
    int low = 0, high = 0, both = 0;
    for (int16_t s : heard) {
      if (s == 0) continue;
      const bool isHigh = std::abs(s - 30000) <= 1;  // made stereo through SDL's float conversion
      low += s == 10000;
      high += isHigh;
      both += s == 32767;
      ASSERT_TRUE(s == 10000 || isHigh || s == 32767) << "a sample neither clip nor their clipped sum: " << s;
    }
    // However the two starts fell across the device's buffers, every frame of each is heard.
    EXPECT_EQ(low + both, kFrames * 2);
    EXPECT_EQ(high + both, kFrames * 2);
  }
}

TEST_F(AudioTest, VibrateWritesALogLine) {
  Audio audio(log, scheduler, folder.path());
  audio.vibrate(250);
  EXPECT_TRUE(log.contains("vibrate 250 ms"));
  EXPECT_EQ(audio.vibrateCount(), 1);
  EXPECT_EQ(audio.lastVibrateMs(), 250);
}

}  // namespace
}  // namespace platform
