// The settings' card speed: Normal keeps the designed timings, Fast halves
// them, Instant lays the cards where they land; one seed plays one match at
// every speed. The setting is stored and shown in `state`.
#include <gtest/gtest.h>

#include <optional>

#include "match_harness.h"
#include "platform/prefs.h"

namespace {

using Kind = rules::MatchEvent::Kind;
constexpr double kFrame = 1.0 / 60;

class MatchSpeedTest : public MatchHarness {
 protected:
  // The timings one match showed, by the game clock.
  struct Seen {
    std::string plays;
    double dealToFirstTurn = 0;
    double robotMin = 1e9, robotMax = 0;    // a robot's turn to its throw
    double tholaMin = 1e9, tholaMax = 0;    // a Thola thrown to its trick over
    double flightMax = 0;                   // a throw to its landing (the next turn or trick over)
    bool finished = false;
  };

  Seen playAt(MatchSpeed speed) {
    startInLobby({11});
    while (gs().matchSpeed() != speed) gs().cycleMatchSpeed();
    gs().numOfPlayer = 4;
    gs().Mode = Varient::Classic;
    gs().deck = 1;
    gs()._tableInfo.boot_amount = 100;
    LoadGameWithTableInfo(gs());
    run("until-screen Playing 10");
    Seen seen;
    const auto& clock = plat().scheduler();
    std::optional<double> dealStart, turnAt, throwAt, tholaAt;
    int32_t turnSeat = -1;
    engine().listen([&](const rules::MatchEvent& event) {
      const double now = clock.gameTime();
      if (event.kind == Kind::Turn) {
        if (seen.plays.empty() && dealStart && !turnAt) seen.dealToFirstTurn = now - *dealStart;
        turnAt = now;
        turnSeat = event.seat;
        if (throwAt) seen.flightMax = std::max(seen.flightMax, now - *throwAt);
        throwAt.reset();
      } else if (event.kind == Kind::CardThrown) {
        if (!seen.plays.empty()) seen.plays += ' ';
        seen.plays += std::to_string(event.seat) + ":" + event.card->card_name;
        if (turnAt && turnSeat == event.seat && event.seat != 0) {
          seen.robotMin = std::min(seen.robotMin, now - *turnAt);
          seen.robotMax = std::max(seen.robotMax, now - *turnAt);
        }
        turnAt.reset();
        throwAt = now;
      } else if (event.kind == Kind::Thola) {
        tholaAt = throwAt;
      } else if (event.kind == Kind::TrickOver) {
        if (throwAt && !tholaAt) seen.flightMax = std::max(seen.flightMax, now - *throwAt);
        if (tholaAt) {
          seen.tholaMin = std::min(seen.tholaMin, now - *tholaAt);
          seen.tholaMax = std::max(seen.tholaMax, now - *tholaAt);
        }
        tholaAt.reset();
        throwAt.reset();
      }
    });
    EXPECT_TRUE(until([&] {
      if (!dealStart && engine().dealing()) dealStart = clock.gameTime();
      return dealStart.has_value();
    }, 10));
    seen.finished = playToEnd();
    return seen;
  }
};

TEST_F(MatchSpeedTest, EachSpeedKeepsItsTimingsAndTheSameSeedPlaysTheSameMatch) {
  struct Case {
    MatchSpeed speed;
    double deal;                    // the deal's start to the first turn
    double robotLow, robotHigh;     // a robot's thought
    double tholaLow, tholaHigh;     // the Thola's flight and pause
    double flight;                  // the longest flight of a throw
  };
  // Normal: 28 cards 0.08 s apart, 0.2 s to the laid-out hand, 0.5 s to the first turn.
  const Case cases[] = {
      {MatchSpeed::Normal, 27 * 0.08 + 0.08 + 0.2 + 0.5, 0.2, 0.4, 2.5, 3.5, 0.5},
      {MatchSpeed::Fast, (27 * 0.08 + 0.08 + 0.2 + 0.5) / 2, 0.1, 0.2, 1.25, 1.75, 0.25},
      {MatchSpeed::Instant, 0.15, 0.15, 0.15, 0.5, 0.5, 0},
  };
  std::string normalPlays;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(MatchSpeedName(c.speed)));
    const Seen seen = playAt(c.speed);
    ASSERT_TRUE(seen.finished);
    EXPECT_NEAR(seen.dealToFirstTurn, c.deal, 3 * kFrame);
    EXPECT_GE(seen.robotMin, c.robotLow - 1.5 * kFrame);
    EXPECT_LE(seen.robotMax, c.robotHigh + 2 * kFrame);
    EXPECT_GT(seen.tholaMax, 0) << "seed 11 plays a Thola";
    {
      EXPECT_GE(seen.tholaMin, c.tholaLow - 1.5 * kFrame);
      EXPECT_LE(seen.tholaMax, c.tholaHigh + 3 * kFrame);
    }
    EXPECT_LE(seen.flightMax, c.flight + 2 * kFrame) << "a card flew longer than its speed allows";
    if (normalPlays.empty()) normalPlays = seen.plays;
    EXPECT_EQ(seen.plays, normalPlays) << "the speed changed the match";
    stop();
  }
}

TEST_F(MatchSpeedTest, TheSettingsCycleTheSpeedStoreItAndShowItInState) {
  startInLobby();
  EXPECT_EQ(state()["speed"], "Normal");
  run("tap settings\nwait 0.6\nexpect-text Card speed\ntap speed\nexpect-text Fast");
  EXPECT_EQ(state()["speed"], "Fast");
  run("tap speed\nexpect-text Instant");
  run("pause");
  EXPECT_EQ(plat().prefs().getInt("speed", -1), 2);
  stop();
  startInLobby();
  EXPECT_EQ(gs().matchSpeed(), MatchSpeed::Instant);
  run("tap settings\nwait 0.6\ntap speed\nexpect-text Normal");
  // A stored speed out of range reads as Normal.
  plat().prefs().setInt("speed", 9);
  plat().prefs().save();
  stop();
  startInLobby();
  EXPECT_EQ(gs().matchSpeed(), MatchSpeed::Normal);
}

}  // namespace
