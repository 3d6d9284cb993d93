#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A short 16-bit mono PCM WAV of a rising tone.
void writeWav(const fs::path& path, int samples) {
  const uint32_t rate = 22050, dataBytes = static_cast<uint32_t>(samples) * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i * 97) % 20000));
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

TEST_F(AudioTest, VibrateWritesALogLine) {
  Audio audio(log, scheduler, folder.path());
  audio.vibrate(250);
  EXPECT_TRUE(log.contains("vibrate 250 ms"));
  EXPECT_EQ(audio.vibrateCount(), 1);
  EXPECT_EQ(audio.lastVibrateMs(), 250);
}

}  // namespace
}  // namespace platform
