// The last trick: a tap on the trick area shows the last finished trick (each
// seat's card, the Thola, who picked up); any tap closes it; never during the deal.
#include <gtest/gtest.h>

#include "match_harness.h"

namespace {

class LastTrick : public MatchHarness {};

TEST_F(LastTrick, ShowsTheLastFinishedTrickAndClosesOnAnyTap) {
  startInLobby({11});
  run("tap playNow\nuntil-screen Playing 10");
  ASSERT_TRUE(until([&] { return engine().dealing(); }, 10));
  run("tap lastTrick");
  EXPECT_FALSE(state()["match"]["lastTrick"]["shown"]) << "nothing opens during the deal";

  // Play until a trick is picked up, checking each finished trick against the round history.
  bool sawPickUp = false, sawDiscard = false;
  for (int turn = 0; turn < 40 && !(sawPickUp && sawDiscard); ++turn) {
    run("until-turn 60");
    platform::Json match = state()["match"];
    if (match["phase"] != "playing") break;
    if (match["tricks"].get<int>() > 0) {
      run("tap lastTrick\nwait 0.1");
      match = state()["match"];
      const platform::Json& last = match["lastTrick"];
      ASSERT_TRUE(last["shown"]);
      EXPECT_EQ(last["cards"], match["roundHistory"]["pages"].back()) << "the trick the round history kept last";
      EXPECT_NE(line("play-any"), "") << "the popup covers the hand";
      const bool pickedUp = last["pickedUp"];
      const std::string winner = last["winner"] == 0 ? "You" : match["seats"][last["winner"].get<size_t>()]["name"].get<std::string>();
      if (pickedUp) {
        sawPickUp = true;
        EXPECT_EQ(last["thola"], last["cards"].back()["card"]);
        run("expect-text THOLA\nexpect-text picked up the trick");
        // The tag marks the Thola card itself.
        platform::Element* tag = nullptr;
        for (auto* e : scene().inDrawOrder())
          if (e->name() == "tholaTag" && e->visible()) tag = e;
        ASSERT_NE(tag, nullptr);
        EXPECT_NE(tag->parent()->find(last["thola"].get<std::string>()), nullptr);
        EXPECT_EQ(line("expect-text " + winner), "");
      } else {
        sawDiscard = true;
        EXPECT_EQ(last["thola"], "");
        run("expect-text Discarded\nexpect-no-text THOLA");
      }
      // Any tap closes it (the clear cover over the whole screen takes it).
      run("tap lastTrickClose\nwait 0.1");
      EXPECT_FALSE(state()["match"]["lastTrick"]["shown"]);
      run("expect-no-text Last Trick");
    }
    run("play-any");
  }
  EXPECT_TRUE(sawPickUp);
  EXPECT_TRUE(sawDiscard);
}

}  // namespace
