// GS services: toasts on real time, scene changes, analytics hand-off, the
// shuffle on the shared generator, colours through the GS log.
#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include "gs_fixture.h"

namespace {

using GSServices = GSFixture;

TEST_F(GSServices, ChipsToastWaitsRealTimeWhateverTheTimeScale) {
  GS& g = start();
  g.ShowCustomToastMessage(2500, 2.0f);
  scheduler.setTimeScale(5.0f);
  runReal(1.9);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(audio->playedCount(), 0);
  runReal(0.1);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].first, "2500 chips added to your account.");
  EXPECT_EQ(toasts[0].second, 2);
  EXPECT_EQ(audio->playedCount(), 1);
  EXPECT_EQ(audio->lastPlayedName(), "sfx_2");
}

TEST_F(GSServices, ChipsToastDiesWithGS) {
  GS& g = start();
  g.ShowCustomToastMessage(10, 0.5f);
  stop();
  runReal(1.0);
  EXPECT_TRUE(toasts.empty());
  // The waiting task must be removed together with GS; left in the scheduler, it would run against
  // an object that is gone.
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(GSServices, ToastsAndScreens) {
  GS& g = start();
  g.ShowToastMsg("Please check your internet connection!", 2);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].second, 2);
  g.LoadNextScene("Dashboard");
  EXPECT_EQ(screens, (std::vector<std::string>{"Dashboard"}));
}

TEST_F(GSServices, ShuffleEdgeCasesAndFairness) {
  GS& g = start();
  std::vector<int> empty;
  g.Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::array<int, 1> one = {7};
  g.Shuffle(one);
  EXPECT_EQ(one[0], 7);

  // Every permutation of three comes up about equally often (6000 draws each 1000).
  std::map<std::array<int, 3>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::array<int, 3> items = {0, 1, 2};
    g.Shuffle(items);
    ++seen[items];
  }
  ASSERT_EQ(seen.size(), 6u);
  // With 6000 draws over 6 orders the spread is about 29, so a margin of 150 is roughly five times
  // that and still shows a strongly uneven shuffle.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);

  // A shuffle is a permutation of the records themselves (robots are shared, not copied).
  auto roster = g._profileInfo.RoboPlayerDetails;
  // Copying the roster copies the shared pointers. Sorting both lists by address removes the
  // order, so equality means the very same records are there, none lost or doubled.
  g.Shuffle(roster);
  auto byAddress = [](const PlayerRef& a, const PlayerRef& b) { return a.get() < b.get(); };
  auto before = g._profileInfo.RoboPlayerDetails;
  std::sort(before.begin(), before.end(), byAddress);
  std::sort(roster.begin(), roster.end(), byAddress);
  EXPECT_EQ(roster, before);
}

// The lambda uses the fixture's gs, so it may only be called after start(). Reseeding before each
// draw makes both shuffles begin from the same generator state.
TEST_F(GSServices, SameSeedSameShuffle) {
  auto draw = [this] {
    random.reseed(99);
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    gs->Shuffle(deck);
    return deck;
  };
  start();
  EXPECT_EQ(draw(), draw());
}

TEST_F(GSServices, HelpersThroughGS) {
  GS& g = start();
  EXPECT_EQ(GS::FormatNumber(1234567), "1.235M");
  // Without a leading # the text is not taken as a colour: the result is white and a line is
  // logged.
  EXPECT_EQ(g.HexToColor("FFED55"), (platform::Color{1, 1, 1, 1}));
  EXPECT_TRUE(log.contains("Something Wrong with parse string to Hex !!"));
  EXPECT_EQ(g.cardColors().Selected, platform::Color::rgba8(255, 237, 85));
  EXPECT_EQ(GS::AddCurve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 20).size(), 20u);
  EXPECT_EQ(GS::betOptions.back(), 1000000);
  EXPECT_EQ(GS::magic_time[3], 480);
  EXPECT_EQ(GS::respective_chips[2], 3500);
  EXPECT_EQ(g.getShareRateUrl(), g.config().androidAppLink);
  EXPECT_FALSE(g.getSTORELink().empty());
  EXPECT_FLOAT_EQ(g.appVersion(), 1.0f);
}

TEST_F(GSServices, ProfileImageIsOneOfTheAvatars) {
  GS& g = start();
  // The portraits are read once the first frame is on screen.
  for (int frame = 1; frame <= 2; ++frame) scheduler.advance(1.0 / 60);
  ASSERT_FALSE(g.avatars().empty());
  for (int i = 0; i < 20; ++i) {
    const auto picture = g.GetProfileImage();
    // Compares the picture handles, so the result must be one of the loaded avatars and not a
    // copy.
    EXPECT_NE(std::find(g.avatars().begin(), g.avatars().end(), picture), g.avatars().end());
  }
}

}  // namespace
