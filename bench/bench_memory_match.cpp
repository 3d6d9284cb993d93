// Peak memory of the game through whole matches at a full table of six,
// offscreen (pictures, text and card textures in memory as a window run
// has them). Prints the peak resident set before the first match and after.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "cards/ui/card_cell.h"
#include "match/match_driver.h"
#include "platform/platform.h"
#include "six_seat_table.h"
#include "state/gs.h"

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 3;
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-mem-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  platform::PlatformOptions options;
  options.backend = platform::PlatformOptions::Backend::Offscreen;
  options.dataDir = data;
  options.assetsDir = THOLA_ASSETS_DIR;
  options.quietLog = true;
  options.sound = false;
  options.seed = 9;
  double lobby = 0;
  int matches = 0;
  {
    GameApp app(options);
    auto& p = app.platform();
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    p.advance(1.0);
    lobby = PeakMegabytes();
    GS& gs = app.gs();
    for (; matches < wanted; ++matches) {
      SitAtSixSeatClassic(gs);
      for (int i = 0; i < 600 && p.screens().current() != "Playing"; ++i) p.step();
      for (int i = 0; i < 60 * 900 && !match_driver::Finished(); ++i) {
        if (CardCell* cell = match_driver::FirstPlayable())
          match_driver::DoubleTapCard(p.input(), *cell, [&p] { p.step(); });
        p.step();
      }
      p.advance(2.0);
      gs.LoadNextScene("Dashboard");
      p.advance(1.0);
    }
  }
  std::filesystem::remove_all(data);
  std::printf("peak memory: %.1f MB in the lobby, %.1f MB after %d matches of six seats (offscreen)\n", lobby,
              PeakMegabytes(), matches);
  return 0;
}
