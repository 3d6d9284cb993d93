// The bonus rays turn by showing frames drawn in advance at their own size:
// a frame shows what the one sunburst picture turned by the element's angle
// showed (within the step between frames), the frame follows the angle both
// ways round, and the lobby's rays still turn at 30 degrees a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/offscreen_options.h"
#include "../platform/test_temp_folder.h"
#include "game_harness.h"
#include "pixel_difference.h"
#include "lobby/dashboard.h"
#include "lobby/rotate.h"
#include "lobby/rotate_frames.h"
#include "platform/image_element.h"
#include "platform/picture.h"

namespace {

using platform::PicturePtr;

constexpr int kFrames = 11;
constexpr int kFramesDrawn = 6;  // the rest are these mirrored
constexpr float kPeriod = 22.5f;
const std::filesystem::path kUi = std::filesystem::path(THOLA_ASSETS_DIR) / "ui";

std::vector<std::shared_ptr<const platform::Picture>> rayFrames() {
  std::vector<std::shared_ptr<const platform::Picture>> frames;
  for (int k = 0; k < kFramesDrawn; ++k) frames.push_back(platform::loadPicture(kUi / ("bonus_rays_" + std::to_string(k) + ".png")));
  return frames;
}


// The rays drawn over the felt colour at `degrees`, the old way (the sunburst
// picture turned as it is drawn, at 0.7) and from the frames.
class RotateFramesTest : public ::testing::Test {
 protected:
  PicturePtr draw(bool fromFrames, float degrees) {
    auto& screen = platform.scene().screenLayer();
    platform::Element* rays = nullptr;
    if (fromFrames) {
      rays = &screen.add<RotateFrames>("rays", rayFrames(), kPeriod, RotateFrames::Symmetry{true, true});
    } else {
      rays = &screen.add<platform::Image>("rays", platform::loadPicture(kUi / "sunburst.png"));
      rays->setSize({230, 230});
      rays->setOpacity(0.7f);
    }
    rays->setRotation(degrees);
    platform.step();
    const auto file = folder / (std::string(fromFrames ? "frames" : "turned") + ".png");
    EXPECT_TRUE(platform.screenshot(file));
    rays->destroy();
    platform.step();
    return platform::loadPicture(file);
  }

  PixelDifference compare(float degrees) {
    const PicturePtr old = draw(false, degrees), frames = draw(true, degrees);
    if (!old || !frames) return {255, 1};
    return DifferenceAroundCentre(*old, *frames, 120, 40);
  }

  platform::testing::TempFolder folder;
  platform::Platform platform{platform::testing::offscreenOptions(folder.path())};
};

TEST_F(RotateFramesTest, EachFrameShowsTheSunburstTurnedByTheElementsAngle) {
  platform.scene().setClearColor(platform::Color::rgba8(14, 52, 38));
  const float step = kPeriod / kFrames;
  // On a frame's own angle, half-way between two, past a period, either way round.
  // Frames 6 to 10 are drawn mirrored.
  for (float degrees : {0.0f, step, 5 * step, step / 2, 7.5f, 45.0f + 3 * step, 100.3f, 6 * step, 8 * step + 0.3f,
                        10 * step, -30.0f, 359.0f}) {
    const PixelDifference d = compare(degrees);
    EXPECT_LT(d.mean, 2.6) << degrees << " degrees";
    EXPECT_LT(d.farShare, 0.03) << degrees << " degrees";
  }
}

TEST_F(RotateFramesTest, PicksTheNearestFrameEitherWayRound) {
  RotateFrames::Frames frames;
  for (int k = 0; k < 4; ++k) frames.push_back(std::make_shared<platform::Picture>("f", 8, 8));
  auto& layer = platform.scene().screenLayer();
  auto& turning = layer.add<RotateFrames>("turning", frames, 20.0f);
  // Three drawn and two mirrored: five frames over the period.
  auto& mirrored = layer.add<RotateFrames>("mirrored", RotateFrames::Frames(frames.begin(), frames.begin() + 3), 20.0f,
                                                  RotateFrames::Symmetry{.mirrored = true});
  EXPECT_FLOAT_EQ(turning.frameStep(), 5);
  EXPECT_EQ(mirrored.frameCount(), 5u);
  EXPECT_FLOAT_EQ(mirrored.frameStep(), 4);
  const struct {
    float degrees;
    size_t frame, mirroredFrame;
  } cases[] = {{0, 0, 0},   {2.4f, 0, 1}, {2.6f, 1, 1},  {5, 1, 1},    {15, 3, 4},  {17.6f, 0, 4},
               {20, 0, 0},  {25, 1, 1},   {-5, 3, 4},   {-2.4f, 0, 4}, {-20, 0, 0}, {365, 1, 1},
               {-725, 3, 4}, {NAN, 0, 0}, {INFINITY, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(turning.frameFor(c.degrees), c.frame) << c.degrees;
    EXPECT_EQ(mirrored.frameFor(c.degrees), c.mirroredFrame) << c.degrees;
  }
}

using BonusRaysTest = GameHarness;

TEST_F(BonusRaysTest, TurnAtThirtyDegreesASecondShowingANewFrameEachStep) {
  startInLobby();
  auto* rays = dynamic_cast<RotateFrames*>(Dashboard::Inst->bonusRotateObj);
  ASSERT_NE(rays, nullptr);
  EXPECT_EQ(rays->frameCount(), static_cast<size_t>(kFrames));
  const float start = rays->rotation();
  advance(2.0);
  const float turned = std::fmod(rays->rotation() - start + 360.0f, 360.0f);
  EXPECT_NEAR(turned, 60.0f, rays->frameStep());
  // Stepped once a frame apart: every step shows the next frame.
  size_t frame = rays->frameFor(rays->rotation());
  for (int i = 0; i < 12; ++i) {
    const float before = rays->rotation();
    while (rays->rotation() == before) advance(0.01);
    const size_t next = rays->frameFor(rays->rotation());
    EXPECT_EQ(next, (frame + 1) % kFrames) << "step " << i;
    frame = next;
  }
}

}  // namespace
