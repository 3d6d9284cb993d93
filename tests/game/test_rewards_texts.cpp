// Lobby texts that must tell the truth: the public tables' caption comes from
// their boot table in the game's number format, and the private table's
// Classic hint says what Classic deals (hand sizes drawn among the seats, not
// even hands).
#include "game_harness.h"
#include "lobby/play_on_table.h"

namespace {

class LobbyTexts : public GameHarness {};

TEST_F(LobbyTexts, PublicTablesCaptionAndClassicHint) {
  startInLobby();
  const auto& boots = PlayOnTableScript::bootList;
  const std::string caption =
      "Boots from " + GS::FormatNumber(boots.front()) + " to " + GS::FormatNumber(boots.back());
  EXPECT_EQ(caption, "Boots from 100 to 500,000");
  EXPECT_TRUE(runner->textVisible(caption));
  run("tap private\nwait 0.6");
  EXPECT_TRUE(runner->textVisible("Hand sizes by lot"));
  EXPECT_FALSE(runner->textVisible("Even hands"));
}

}  // namespace
