// The real game headless with a match at a table chosen by the test: the
// lobby, then the seating of the table setup, then the match screen. Helpers
// step frames until a condition holds and play the human's turns by gesture.
#pragma once

#include "cards/ui/card_distribution.h"
#include "game_harness.h"
#include "match/match_driver.h"
#include "match/playing_script.h"
#include "match/table_setup.h"
#include "match/winner_popup_script.h"

class MatchHarness : public GameHarness {
 protected:
  PlayingScript& startMatch(int32_t seats, Varient mode, int64_t boot, uint64_t seed = 7) {
    startInLobby({seed});
    gs().numOfPlayer = seats;
    gs().Mode = mode;
    gs().deck = 1;
    gs()._tableInfo.boot_amount = boot;
    LoadGameWithTableInfo(gs());
    run("until-screen Playing 10");
    return *PlayingScript::Inst;
  }

  PlayingScript& match() { return *PlayingScript::Inst; }
  CardDistribution& engine() { return match().engine(); }
  void frame() { plat().step(); }

  // Steps frames until `done` holds; false after `limit` seconds.
  bool until(const std::function<bool()>& done, double limit = 60) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool untilMyTurn(double limit = 60) {
    return until([] { return match_driver::HumanMayThrow() || match_driver::Finished(); }, limit);
  }
  // Plays every human turn with the first allowed card (double tap) until the winner popup shows.
  bool playToEnd(double limit = 900) {
    for (int turns = 0; turns < 200; ++turns) {
      if (!untilMyTurn(limit)) return false;
      if (match_driver::Finished()) return true;
      if (!match_driver::FirstPlayable()) return false;
      // A player waits for the hand to settle over a covered card.
      CardCell* cell = nullptr;
      if (!until([&] { return (cell = match_driver::FirstPlayableInReach(plat().input())) != nullptr; }, 2))
        return false;
      if (!match_driver::DoubleTapCard(plat().input(), *cell, [this] { frame(); }).empty()) return false;
      frame();
    }
    return false;
  }
};
