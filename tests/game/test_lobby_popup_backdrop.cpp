// The lobby's popups dim the whole lobby behind them, the resting bonus wheel
// included: it lives in the lobby's layer, under every popup's backdrop.
#include "frame_brightness.h"
#include "game_harness.h"

namespace {

class LobbyPopupBackdrop : public GameHarness {
 protected:
  // Mean brightness (0..1) of a square of the frame around a point of the canvas.
  double brightnessAround(platform::Vec2 world, int half) {
    const auto file = data.path() / "frame.png";
    run("screenshot " + file.string());
    return BrightnessAround(file, world, half);
  }
};

TEST_F(LobbyPopupBackdrop, TheRestingWheelIsDimmedLikeTheRestOfTheLobby) {
  Start how;
  how.backend = platform::PlatformOptions::Backend::Offscreen;
  startInLobby(how);
  run("wait 1");
  auto* wheel = scene().root().find("wheel");
  auto* play = scene().root().find("playNow");
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(play, nullptr);
  const platform::Vec2 wheelAt = wheel->worldPosition(), playAt = play->worldPosition();
  const double wheelLit = brightnessAround(wheelAt, 30), playLit = brightnessAround(playAt, 20);
  for (const char* popup : {"chipsStore", "settings"}) {
    SCOPED_TRACE(popup);
    run(std::string("tap ") + popup + "\nwait 0.8");
    const double wheelDim = brightnessAround(wheelAt, 30) / wheelLit;
    const double playDim = brightnessAround(playAt, 20) / playLit;
    EXPECT_LT(playDim, 0.6) << "the backdrop dims the lobby";
    EXPECT_LT(wheelDim, 0.6) << "the wheel shows through the backdrop";
    run("back\nwait 0.8");
  }
}

}  // namespace
