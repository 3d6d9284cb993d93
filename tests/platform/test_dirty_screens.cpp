// The game's own screens drawn in parts match a whole redraw: the lobby
// with its rotation, shine, countdown and a coin flight, and a match at a
// table of six played by double taps.
#include <gtest/gtest.h>

#include "match/match_driver.h"
#include "match/table_setup.h"
#include "platform/picture.h"
#include "platform/sdl_renderer.h"
#include "test_dirty_compare.h"
#include "tests/game/game_harness.h"

namespace {

class DirtyScreens : public GameHarness {
 protected:
  void startOffscreen() {
    Start how;
    how.seed = 5;
    how.online = true;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    startInLobby(how);
    ASSERT_TRUE(plat().renderer().keepsFrame());
  }
  // The frame the game drew last against the same scene drawn whole.
  void expectSameAsWhole(const std::string& what) {
    auto parts = static_cast<platform::SdlRenderer&>(plat().renderer()).capture();
    // Drawn whole by the same renderer: the same textures, at the same sizes.
    scene().markDirty();
    scene().drawIfDirty(plat().renderer());
    auto whole = static_cast<platform::SdlRenderer&>(plat().renderer()).capture();
    ASSERT_TRUE(parts && whole);
    std::string where;
    const int count = platform::testing::differences(*parts, *whole, where);
    EXPECT_EQ(count, 0) << what << ": first at " << where;
    if (const char* keep = std::getenv("THOLA_DIRTY_SHOTS"); keep && count != 0) {
      platform::writePng(*parts, std::filesystem::path(keep) / (what + " parts.png"));
      platform::writePng(*whole, std::filesystem::path(keep) / (what + " whole.png"));
    }
  }
  // Steps frames; counts those drawn in parts.
  int stepFrames(int frames) {
    int inParts = 0;
    for (int i = 0; i < frames; ++i) {
      plat().step();
      const auto& boxes = scene().lastDrawnBoxes();
      long long area = 0;
      for (const auto& b : boxes) area += b.area();
      if (!boxes.empty() && area < 1280LL * 720) ++inParts;
    }
    return inParts;
  }
};

TEST_F(DirtyScreens, TheLobbyAndACoinFlightDrawnInPartsLookAsDrawnWhole) {
  startOffscreen();
  EXPECT_GT(stepFrames(120), 60) << "the resting lobby draws in parts";
  expectSameAsWhole("resting lobby");
  run("until COLLECT 70\nwait 0.2");
  run("tap bonus");
  for (int i = 0; i < 8; ++i) {
    stepFrames(9);
    expectSameAsWhole("coin flight, frame " + std::to_string(9 * (i + 1)));
  }
}

TEST_F(DirtyScreens, AMatchOfSixDrawnInPartsLooksAsDrawnWhole) {
  startOffscreen();
  gs().numOfPlayer = 6;
  gs().Mode = Varient::Classic;
  gs().deck = 1;
  gs()._tableInfo.boot_amount = 100;
  LoadGameWithTableInfo(gs());
  run("until-screen Playing 10");
  int compared = 0;
  for (int frame = 0; frame < 1500 && !match_driver::Finished() && compared < 12; ++frame) {
    if (CardCell* cell = match_driver::FirstPlayable())
      match_driver::DoubleTapCard(plat().input(), *cell, [this] { plat().step(); });
    plat().step();
    if (frame % 60 == 30) {
      expectSameAsWhole("match, frame " + std::to_string(frame));
      ++compared;
      if (HasFailure()) return;
    }
  }
  EXPECT_GE(compared, 6);
}

}  // namespace
