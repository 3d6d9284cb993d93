// The wheel's rotor drawn fast (a textured disc of triangles) shows what the
// turned picture showed, within the smoothing it gives up, and redraws no
// more than the disc's box; the spin draws it so only while it turns fast and
// leaves it a smoothly turned picture when it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../platform/offscreen_options.h"
#include "../platform/test_dirty_compare.h"
#include "../platform/test_temp_folder.h"
#include "game_harness.h"
#include "pixel_difference.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/sdl_renderer.h"
#include "progression/spinner_wheel.h"
#include "progression/spinner_wheel_rotor.h"

namespace {

using platform::PicturePtr;

// The side of the square rotor; the limit on redrawn boxes below is worked out from it as well.
constexpr float kSize = 380;

// Draws one rotor alone on a plain background, so any difference between two shots comes from how
// the rotor itself was drawn. The scene owns the rotor; the pointer here is valid as long as the
// platform lives.
class SpinRotorTest : public ::testing::Test {
 protected:
  SpinRotorTest() {
    platform.scene().setClearColor(platform::Color::rgba8(14, 52, 38));
    rotor = &platform.scene().screenLayer().add<SpinRotor>(
        "rotor", platform::loadPicture(std::filesystem::path(THOLA_ASSETS_DIR) / "ui" / "wheel_rotor.png"));
    rotor->setSize({kSize, kSize});
  }

  // Mode and angle are set before the step because the screenshot shows what that step drew. The
  // shot is read back from its file, so both ways of drawing pass through the same saving and
  // loading.
  PicturePtr draw(bool fast, float degrees, const std::string& name) {
    rotor->setFast(fast);
    rotor->setRotation(degrees);
    platform.step();
    const auto file = folder / (name + ".png");
    EXPECT_TRUE(platform.screenshot(file));
    return platform::loadPicture(file);
  }

  // The folder is declared before the platform, which is given its path: it is made first and
  // removed last.
  platform::testing::TempFolder folder;
  platform::Platform platform{platform::testing::offscreenOptions(folder.path())};
  SpinRotor* rotor = nullptr;
};

TEST_F(SpinRotorTest, TheDiscShowsTheTurnedPictureWithinItsSmoothing) {
  for (float degrees : {0.0f, 10.0f, 45.0f, 123.4f, 300.0f, -71.0f}) {
    // Tenths of a degree keep the file names apart and free of a decimal point: 123.4 becomes
    // 1234.
    const std::string at = std::to_string(static_cast<int>(degrees * 10));
    const PicturePtr picture = draw(false, degrees, "picture" + at), disc = draw(true, degrees, "disc" + at);
    ASSERT_TRUE(picture && disc);
    const PixelDifference d = DifferenceAroundCentre(*picture, *disc, 200, 60);
    EXPECT_LT(d.mean, 3.0) << degrees << " degrees";
    EXPECT_LT(d.farShare, 0.025) << degrees << " degrees";
  }
}

TEST_F(SpinRotorTest, TurningFastRedrawsNoMoreThanTheDisc) {
  draw(true, 10, "first");
  draw(true, 40, "second");
  // The boxes read below belong to the last step. The earlier draws get the first full paint out
  // of the way, leaving a turn from 40 to 45 degrees to be measured.
  draw(true, 45, "third");
  // The disc's fan reaches 0.95 / cos(pi / 32) of the half size, 2 pixels more each side.
  const int most = static_cast<int>(std::ceil(kSize * SpinRotor::kFaceReach / std::cos(3.14159265f / SpinRotor::kSegments))) + 6;
  const auto& boxes = platform.scene().lastDrawnBoxes();
  ASSERT_FALSE(boxes.empty());
  for (const auto& box : boxes) {
    EXPECT_LE(box.width(), most);
    EXPECT_LE(box.height(), most);
  }
}

using SpinFastTest = GameHarness;

TEST_F(SpinFastTest, TheSpinDrawsTheDiscOnlyWhileItTurnsFast) {
  startInLobby();
  ASSERT_TRUE(SpinWheel::Inst);
  SpinWheel::Inst->OnSpinBtnClick();
  ASSERT_TRUE(SpinWheel::Inst->spinning());
  int fast = 0, slow = 0;
  // Once set it stays set, so a single return to the disc after slowing down is caught. Slow
  // frames are counted only after the first fast one.
  bool slowAfterFast = false;
  while (SpinWheel::Inst->spinning()) {
    advance(1.0 / 60);
    if (SpinWheel::Inst->rotor()->fast()) {
      ++fast;
      EXPECT_FALSE(slowAfterFast) << "fast again after slowing down";
    } else if (fast > 0) {
      ++slow;
      slowAfterFast = true;
    }
  }
  EXPECT_GT(fast, 3 * slow) << "most of the spin is fast";
  EXPECT_GT(slow, 10) << "the last part, slow, is a smoothly turned picture";
  EXPECT_FALSE(SpinWheel::Inst->rotor()->fast());
}

TEST_F(SpinFastTest, ASpinDrawnInPartsLooksAsDrawnWhole) {
  Start how;
  how.seed = 5;
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  startInLobby(how);
  // The cast relies on the offscreen backend chosen above, which draws with the SDL renderer.
  auto& renderer = static_cast<platform::SdlRenderer&>(plat().renderer());
  ASSERT_TRUE(renderer.keepsFrame());
  SpinWheel::Inst->OnSpinBtnClick();
  int compared = 0, fast = 0;
  bool stopped = false;
  // The limit of 600 frames ends the loop if the spin never stops; the check on stopped then
  // fails.
  for (int frame = 0; frame < 600 && !stopped; ++frame) {
    plat().step();
    stopped = !SpinWheel::Inst->spinning();
    // Fast, slow, and the frame after it stops (the disc gives way to the picture).
    if (frame % 25 != 0 && !stopped) continue;
    fast += SpinWheel::Inst->rotor()->fast() ? 1 : 0;
    // The step that ends the spin is followed by one more, so that the change from disc to picture
    // has been drawn before the capture.
    if (stopped) plat().step();
    // The order matters: the frame built up from partial redraws is captured first, because
    // marking the scene dirty repaints all of it over the same frame.
    auto parts = renderer.capture();
    scene().markDirty();
    scene().drawIfDirty(renderer);
    auto whole = renderer.capture();
    ASSERT_TRUE(parts && whole);
    std::string where;
    EXPECT_EQ(platform::testing::differences(*parts, *whole, where), 0) << "frame " << frame << ": first at " << where;
    ++compared;
  }
  EXPECT_TRUE(stopped);
  EXPECT_GT(fast, 4);
  // At least two compared frames must be slow ones, so the stop alone is not enough: with 5 fast
  // frames, 7 comparisons are needed.
  EXPECT_GT(compared, fast + 1);
}

}  // namespace
