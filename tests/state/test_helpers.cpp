// Shared helpers: number formatting, colour parsing, the coin curve.
#include <gtest/gtest.h>

#include <limits>

#include "platform/log.h"
#include "state/bezier.h"
#include "state/colors.h"
#include "state/format_number.h"

namespace {

// Checks the number, colour and curve helpers against fixed expected values. Amounts from 0 to
// 999,999 are grouped with commas, larger ones are rounded and get a suffix, and negative ones are
// only grouped, whatever their size. Colour text is read as four pairs of hex digits, and the log
// passed in is what tells a failed parse from real white. The curve tests compare floats exactly
// at both ends and at the first step, so even a small change in how the parameter is computed
// shows up.
TEST(FormatNumber, TableOfAmounts) {
  const struct {
    int64_t amount;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {999999, "999,999"},
      {1000000, "1M"},
      {1234567, "1.235M"},
      {1999999, "2M"},
      {1500000, "1.5M"},
      {1000500, "1.001M"},   // half rounds away from zero
      {1000499, "1M"},
      {999999999, "1000M"},  // still below the B switch
      {1000000000, "1B"},
      {2500000000, "2.5B"},
      {1000000000000, "1T"},
      {1234567890123, "1.23T"},
      {1235000000000, "1.24T"},
      {-1, "-1"},
      {-1500000, "-1,500,000"},
      {-5000000, "-5,000,000"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
      {std::numeric_limits<int64_t>::max(), "9223372.04T"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.amount), c.text) << c.amount;
}

TEST(HexToColor, ReadsFourBytesEitherCase) {
  platform::Log log;
  log.setQuiet(true);
  const platform::Color grey = HexToColor("B8B8B8FF", &log);
  EXPECT_FLOAT_EQ(grey.r, 184 / 255.0f);
  EXPECT_FLOAT_EQ(grey.g, 184 / 255.0f);
  EXPECT_FLOAT_EQ(grey.b, 184 / 255.0f);
  EXPECT_FLOAT_EQ(grey.a, 1.0f);
  // Only the first eight characters count: the text after them is ignored, and the lower case pair
  // ed reads as 237 just like ED.
  const platform::Color yellow = HexToColor("ffed5580trailing", &log);
  EXPECT_FLOAT_EQ(yellow.g, 0xED / 255.0f);
  EXPECT_FLOAT_EQ(yellow.b, 0x55 / 255.0f);
  EXPECT_FLOAT_EQ(yellow.a, 0x80 / 255.0f);
  EXPECT_FALSE(log.contains("Something Wrong"));
}

TEST(HexToColor, BadTextIsWhiteWithAWarning) {
  // The last two have the full eight characters but hold a space or a sign, which a lenient number
  // parser could accept, so checking the length alone is not enough.
  for (const char* bad : {"FFED55", "", "GG0000FF", "12 45678", "-1000000"}) {
    platform::Log log;
    log.setQuiet(true);
    EXPECT_EQ(HexToColor(bad, &log), (platform::Color{1, 1, 1, 1})) << bad;
    EXPECT_TRUE(log.contains("Something Wrong with parse string to Hex !!")) << bad;
  }
}

TEST(CardColor, ThePalette) {
  const CardColor palette;
  EXPECT_EQ(palette.Normal, (platform::Color{1, 1, 1, 1}));
  EXPECT_EQ(palette.NormalDisable, platform::Color::rgba8(184, 184, 184));
  EXPECT_EQ(palette.Selected, platform::Color::rgba8(255, 237, 85));
}

TEST(AddCurve, TwentyPointsFromFirstToLastControlPoint) {
  // The fifth point must have no effect: the curve uses the first four and ends on points[3].
  const std::vector<platform::Vec3> points = {{-300, -200, 0}, {-100, 250, 0}, {120, 260, 0}, {410, 180, 5}, {999, 999, 9}};
  const auto curve = AddCurve(points, 20);
  ASSERT_EQ(curve.size(), 20u);
  EXPECT_EQ(curve.front(), points[0]);
  EXPECT_EQ(curve.back(), points[3]);
  // Evenly spaced parameters: point 1 is the Bezier at t = 1/19.
  EXPECT_EQ(curve[1], CalculateBezierPoint(1.0f / 19.0f, points[0], points[1], points[2], points[3]));
  // Midpoint of a cubic: (p0 + 3 p1 + 3 p2 + p3) / 8.
  const auto mid = CalculateBezierPoint(0.5f, {0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 8});
  // For x the sum is (0 + 24 + 24 + 0) / 8 = 6, for y (0 + 0 + 24 + 8) / 8 = 4.
  EXPECT_FLOAT_EQ(mid.x, 6.0f);
  EXPECT_FLOAT_EQ(mid.y, 4.0f);
  EXPECT_FLOAT_EQ(mid.z, 1.0f);
}

TEST(AddCurve, CountsOfOneAndBelow) {
  const std::vector<platform::Vec3> points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  EXPECT_TRUE(AddCurve(points, 0).empty());
  EXPECT_TRUE(AddCurve(points, -3).empty());
  // With one point the step 1 / (count - 1) would divide by zero, so the result is simply the
  // first control point.
  const auto one = AddCurve(points, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], points[0]);
}

}  // namespace
