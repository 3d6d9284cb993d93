// A plain start (no service address in the configuration) sends no request,
// so it never loads libcurl, online or not.
#include "../platform/mapped_library.h"
#include "game_harness.h"

namespace {

class LateLibraries : public GameHarness {};

TEST_F(LateLibraries, APlainStartToAStillLobbyNeverLoadsLibcurl) {
  Start how;
  how.online = true;
  how.offline = false;
  startInLobby(how);
  advance(10);
  EXPECT_EQ(app->platform().screens().current(), "Dashboard");
  EXPECT_FALSE(::testing::LibraryMapped("libcurl"));
}

}  // namespace
