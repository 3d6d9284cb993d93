// Every popup of the match screen dims the whole table behind it, the
// player's hand included, and keeps the hand's cards from a finger.
#include "frame_brightness.h"
#include "match_harness.h"

namespace {

class MatchPopupBackdrop : public MatchHarness {
 protected:
  double brightnessAround(platform::Vec2 world, int half) {
    const auto file = data.path() / "frame.png";
    run("screenshot " + file.string());
    return BrightnessAround(file, world, half);
  }
};

TEST_F(MatchPopupBackdrop, EveryPopupDimsTheHandAndRefusesItsCards) {
  Start how;
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  startInLobby(how);
  run("tap playNow\nuntil-screen Playing 10\nuntil-turn 30\nwait 1");
  ASSERT_FALSE(engine().UserCards.empty());
  // The last card of the hand shows whole: its top right corner is white face
  // (the index sits top left).
  const CardCell& card = *engine().UserCards.back();
  const std::string name = card.card().card_name;
  const platform::Vec2 face = card.localToWorld(card.size() * 0.5f - platform::Vec2{14, 14});
  const double faceLit = brightnessAround(face, 4);
  ASSERT_GT(faceLit, 0.8) << "a card's face is white";

  for (const char* open : {"tap exit", "tap settings", "tap chipsStore", "tap share", "tap sideMenu",
                           "tap roundHistory", "tap cardHistory", "key F1"}) {
    SCOPED_TRACE(open);
    run(std::string(open) + "\nwait 1");
    EXPECT_LT(brightnessAround(face, 4) / faceLit, 0.6) << "the hand shows through the backdrop";
    EXPECT_NE(line("tap-card " + name).find("is covered by"), std::string::npos);
    EXPECT_NE(line("swipe-card " + name).find("is covered by"), std::string::npos);
    run("back\nwait 1");
    ASSERT_GT(brightnessAround(face, 4), 0.9 * faceLit) << "lit again once the popup has closed";
  }
}

}  // namespace
