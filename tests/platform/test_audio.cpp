#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/log.h"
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
  Log log;
  testing::TempFolder folder;
};

TEST_F(AudioTest, SilentBackendCountsPlaysOfExistingClips) {
  Audio audio(log, folder.path());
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
  Audio audio(log, folder.path());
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
  Audio audio(log, folder.path());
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

TEST_F(AudioTest, VibrateWritesALogLine) {
  Audio audio(log, folder.path());
  audio.vibrate(250);
  EXPECT_TRUE(log.contains("vibrate 250 ms"));
  EXPECT_EQ(audio.vibrateCount(), 1);
  EXPECT_EQ(audio.lastVibrateMs(), 250);
}

}  // namespace
}  // namespace platform
