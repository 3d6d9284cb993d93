// Screenshots of the lobby's rewards for a person to look at: the resting
// lobby, the bonus ready, the coin flight mid-air, the wheel resting, open,
// spinning and paying, and the advert. Runs only when THOLA_LOBBY_SHOTS names
// a folder (it needs the offscreen renderer).
#include <cstdlib>

#include "game_harness.h"
#include "lobby/dashboard.h"

namespace {

class LobbyLook : public GameHarness {
 protected:
  void startOffscreen(const char* now, bool online = false) {
    Start how;
    how.seed = 5;
    how.now = now;
    how.online = online;
    how.config.advertPlaySeconds = 3;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    startInLobby(how);
  }
  void shot(const std::string& name) { run("screenshot " + (folder / (name + ".png")).string()); }

  std::filesystem::path folder;
};

TEST_F(LobbyLook, Screenshots) {
  const char* env = std::getenv("THOLA_LOBBY_SHOTS");
  if (!env) GTEST_SKIP() << "set THOLA_LOBBY_SHOTS to a folder to take them";
  folder = env;

  startOffscreen("2026-03-14 09:00:00", true);
  run("wait 2");
  shot("lobby_resting");
  run("until COLLECT 70\nwait 0.2");
  shot("lobby_bonus_ready");
  run("tap bonus\nwait 0.9");
  shot("lobby_coin_flight");
  run("wait 4");
  shot("lobby_after_collect");
  run("tap wheel\nwait 1");
  shot("wheel_open_video");
  run("tap videoSpin\nwait 0.6");
  shot("wheel_get_free_spin");
  run("tap watch\nwait 1");
  shot("advert_playing");
  run("wait 2.2");
  shot("advert_ended");
  run("quit");
  stop();

  startOffscreen("2026-03-15 09:00:00");
  run("wait 0.3");
  shot("wheel_opening");
  run("wait 1");
  shot("wheel_open_daily");
  run("tap freeSpin\nwait 1.2");
  shot("wheel_spinning");
  run("wait 4\nwait 0.3");
  shot("wheel_prize");
  run("wait 1.8");
  shot("wheel_prize_coins");
  run("wait 3\ntap collect\nwait 1");
  shot("wheel_resting");
  run("quit");
}

}  // namespace
