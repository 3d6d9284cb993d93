// Cards the player picks up from the table come back into the hand as ordinary hand
// cards: one tap raises such a card and a second quick one throws it, as with any other.
// Seed 11 has the player pick up a trick holding a card of their own.
#include <set>

#include "match_harness.h"

namespace {

class PickedUp : public MatchHarness {
 protected:
  double now() { return plat().scheduler().realTime(); }
};

TEST_F(PickedUp, AnOwnCardPickedUpFromTheTableRisesOnATapAndThrowsOnTwo) {
  startMatch(4, Varient::Classic, 100, 11);
  std::set<const CardCell*> thrown;
  for (int turn = 0; turn < 200; ++turn) {
    ASSERT_TRUE(untilMyTurn(120));
    ASSERT_FALSE(match_driver::Finished()) << "the match ended before the player held a card picked up again";
    CardCell* back = nullptr;
    for (CardCell* cell : engine().UserCards) {
      if (thrown.count(cell) && cell->acceptsInput() && rules::CanThrow(engine().state, 0, cell->card())) back = cell;
    }
    if (!back) {
      CardCell* cell = match_driver::FirstPlayable();
      ASSERT_NE(cell, nullptr);
      thrown.insert(cell);
      cell->OnPointerClick(now());
      cell->OnPointerClick(now());
      frame();
      continue;
    }
    const std::string name = back->card().card_name;
    advance(0.5);  // the hand closes up round the cards that came back
    ASSERT_TRUE(match_driver::HumanMayThrow());
    back->OnPointerClick(now());
    advance(0.5);
    EXPECT_TRUE(back->isUp) << name;
    EXPECT_NEAR(back->position().y, match_layout::kRaiseHeight, 0.5) << name << " did not rise";
    EXPECT_EQ(back->color(), gs().cardColors().Selected) << name;
    back->OnPointerClick(now());
    back->OnPointerClick(now() + 0.1);
    frame();
    const auto& hand = engine().UserCards;
    EXPECT_EQ(std::find(hand.begin(), hand.end(), back), hand.end()) << name << " was not thrown";
    EXPECT_EQ(engine().state.trickCards.back(), &back->card());
    return;
  }
  FAIL() << "no card of the player's came back to the hand";
}

}  // namespace
