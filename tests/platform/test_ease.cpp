/*
 * Checks the easing curves and the keyed animation curve by their values. A table gives each ease
 * its value halfway and whether it leaves the range from 0 to 1, and one test runs the same checks
 * over every row. Separate tests pin the shape of single curves and the interpolation between
 * keys.
 */
#include "platform/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct EaseCase {
  std::string name;
  Ease ease;
  // For OutExpo this is 1 - 2^(-10 * 0.5) = 0.96875.
  float half;  // value at t = 0.5
  bool overshoots;
};

const EaseCase kEases[] = {
    {"OutExpo", Ease::OutExpo, 0.96875f, false},
    {"InExpo", Ease::InExpo, 0.03125f, false},
    {"OutBack", Ease::OutBack, 1.0876975f, true},
    {"InBack", Ease::InBack, -0.0876975f, true},
    {"OutBounce", Ease::OutBounce, 0.765625f, false},
    {"Linear", Ease::Linear, 0.5f, false},
    {"Spring", Ease::Spring, 0, true},  // half not checked: no tidy closed form
};

TEST(Ease, EveryCurveMapsEndsAndKnownMidpoints) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(evaluate(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(evaluate(c.ease, 1), 1);
    // Outside [0, 1] the input is clamped.
    EXPECT_FLOAT_EQ(evaluate(c.ease, -3), 0);
    EXPECT_FLOAT_EQ(evaluate(c.ease, 7), 1);
    if (c.ease != Ease::Spring) {
      EXPECT_NEAR(evaluate(c.ease, 0.5f), c.half, 1e-5f);
    }

    // Starting at 0, both record a curve that stays in range as not overshooting; the margin of
    // 0.0001 absorbs rounding.
    float lowest = 0, highest = 0;
    for (int i = 0; i <= 1000; ++i) {
      const float v = evaluate(c.ease, i / 1000.0f);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    EXPECT_EQ(highest > 1.0001f || lowest < -0.0001f, c.overshoots);
  }
}

TEST(Ease, SpringOvershootsThenSettlesOnOne) {
  EXPECT_GT(evaluate(Ease::Spring, 0.5f), 1.0f);
  EXPECT_NEAR(evaluate(Ease::Spring, 0.99f), 1.0f, 0.02f);
}

TEST(Ease, OutBounceTouchesOneAtEachBounce) {
  EXPECT_NEAR(evaluate(Ease::OutBounce, 1 / 2.75f), 1, 1e-5f);
  EXPECT_NEAR(evaluate(Ease::OutBounce, 2 / 2.75f), 1, 1e-5f);
  // The lowest point between the two touches.
  EXPECT_NEAR(evaluate(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
}

TEST(AnimationCurve, HermiteThroughKeysWithTangents) {
  // A quarter of the way from 2 to 4.
  const AnimationCurve line = AnimationCurve::linear(2, 4);
  EXPECT_FLOAT_EQ(line.evaluate(0.25f), 2.5f);

  const AnimationCurve smooth = AnimationCurve::easeInOut();
  EXPECT_FLOAT_EQ(smooth.evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(smooth.evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3

  // Keys given out of order; a hump through (0.5, 1) with flat tangents.
  const AnimationCurve hump({{1, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 1, 0, 0}});
  EXPECT_FLOAT_EQ(hump.evaluate(0.5f), 1);
  // Halfway down from (0.5, 1) to (1, 0), where flat tangents give the mean of both ends.
  EXPECT_FLOAT_EQ(hump.evaluate(0.75f), 0.5f);
  EXPECT_FLOAT_EQ(hump.evaluate(-1), 0);  // held before the first key
  EXPECT_FLOAT_EQ(hump.evaluate(2), 0);   // and after the last

  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.5f), 0);
}

}  // namespace
}  // namespace platform
