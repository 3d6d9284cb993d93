// The human player's hand: tap to raise, tap another to switch, double tap or
// swipe to throw, the input gate, greyed cards, the hint and the keyboard.
#include "cards/hand_sort.h"
#include "cards/trick_rules.h"
#include "match_harness.h"
#include "platform/prefs.h"
#include "platform/toasts.h"

namespace {

// Puts the human's hand through real matches and checks each card's height, colour and place
// against the engine's state. Gestures reach a card either by calling its click and drag handlers
// with chosen times, or as swipes, double taps and keys sent through the platform input. Handler
// calls leave the scheduler where it is, so tests call advance or frame wherever a movement has to
// finish. Cards refuse gestures outside the human's turn, so a test first reaches that turn
// through atMyTurn or a match loop of its own.
class HandInput : public MatchHarness {
 protected:
  // A match at the human's turn.
  void atMyTurn(uint64_t seed = 7) {
    startMatch(4, Varient::Classic, 100, seed);
    // A failed ASSERT in a helper leaves only the helper: the test that called atMyTurn still goes
    // on, with the failure recorded.
    ASSERT_TRUE(untilMyTurn());
    ASSERT_FALSE(match_driver::Finished());
  }
  // Counts only the cells that accept input at the moment of the call, in hand order, so the same
  // skip can name another card after a throw. at() throws when fewer cards are playable than the
  // test needs.
  CardCell& playable(size_t skip = 0) {
    std::vector<CardCell*> cells;
    for (CardCell* cell : engine().UserCards) {
      if (cell->acceptsInput()) cells.push_back(cell);
    }
    return *cells.at(skip);
  }
  double now() { return plat().scheduler().realTime(); }
  // Compares addresses, not card values, so it asks about this very view and also works for one
  // that has left the hand.
  bool inHand(const CardCell& cell) {
    return std::find(engine().UserCards.begin(), engine().UserCards.end(), &cell) != engine().UserCards.end();
  }
};

TEST_F(HandInput, TwoTapsWithinFourTenthsOfASecondThrow) {
  atMyTurn();
  CardCell& card = playable();
  // One reading of the clock serves both taps, which makes them exactly 0.3 s apart. No frame runs
  // between or after them, so the checks below hold only if the second tap throws within the
  // handler itself.
  const double t = now();
  card.OnPointerClick(t);
  EXPECT_TRUE(card.isUp);
  card.OnPointerClick(t + 0.3);
  EXPECT_FALSE(inHand(card));
  EXPECT_TRUE(card.isCardThrown);
  EXPECT_FALSE(match().isMyTurn);
  EXPECT_EQ(engine().state.trickCards.back(), &card.card());
}

TEST_F(HandInput, TwoSlowTapsRaiseAndLower) {
  atMyTurn();
  CardCell& card = playable();
  card.OnPointerClick(now());
  // Half a second does two jobs: the rise finishes before the height is read, and the next tap
  // falls outside the 0.4 s double-tap window, so it lowers the card instead of throwing it.
  advance(0.5);
  EXPECT_TRUE(card.isUp);
  EXPECT_NEAR(card.position().y, match_layout::kRaiseHeight, 0.5);
  EXPECT_EQ(card.color(), gs().cardColors().Selected);
  card.OnPointerClick(now());
  advance(0.3);
  EXPECT_FALSE(card.isUp);
  EXPECT_NEAR(card.position().y, 0, 0.5);
  EXPECT_EQ(card.color(), gs().cardColors().Normal);
  EXPECT_TRUE(inHand(card));
}

TEST_F(HandInput, SelectingAnotherCardLowersTheFirst) {
  atMyTurn();
  CardCell& a = playable(0);
  CardCell& b = playable(1);
  a.OnPointerClick(now());
  advance(0.5);
  b.OnPointerClick(now());
  advance(0.3);
  EXPECT_FALSE(a.isUp);
  EXPECT_TRUE(b.isUp);
  EXPECT_EQ(engine().raisedCard(), &b);
}

TEST_F(HandInput, QuickSwitchesLeaveEveryCardRaisedOrAtRest) {
  // Taps on other cards faster than a rise lasts (double taps are per card).
  struct Case {
    const char* name;
    std::vector<size_t> cards;
    double gap;
  };
  // Each list holds indexes for playable(), tapped in order; gap is the game time that passes
  // between two taps.
  const Case cases[] = {{"AB", {0, 1}, 0.02}, {"ABA", {0, 1, 0}, 0.03}, {"ABAB", {0, 1, 0, 1}, 0.05},
                        {"ABCA", {0, 1, 2, 0}, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    atMyTurn();
    for (size_t i = 0; i < c.cards.size(); ++i) {
      // Tap times run a second ahead per tap while the game moves only by gap. In ABA the two taps
      // on A are about 2.06 s apart by their stamps (2 s plus two gaps of 0.03), so they are no
      // double tap, yet B's tap comes when A has risen for only 0.03 s.
      playable(c.cards[i]).OnPointerClick(now() + 1.0 * static_cast<double>(i));
      advance(c.gap);
    }
    advance(0.5);
    for (CardCell* cell : engine().UserCards) {
      EXPECT_NEAR(cell->position().y, cell->isUp ? match_layout::kRaiseHeight : 0, 0.5) << cell->card().card_name;
    }
    EXPECT_EQ(engine().raisedCard(), &playable(c.cards.back()));
  }
}

TEST_F(HandInput, TheHandSpreadsByItsSizeAndALargeHandStaysClearOfItsNeighbours) {
  struct Case {
    int cards;
    float spacing;  // 0: whatever keeps the hand inside its width
  };
  const float s = match_layout::kHandSpacingScale;
  // With even gaps, ten cards put the last centre 4.5 gaps from the middle, 337.5 * s. For 30 and
  // 45 cards no gap is fixed; only symmetry and the width limit are checked.
  const Case cases[] = {{10, 75 * s}, {11, 65 * s}, {12, 65 * s}, {14, 55 * s}, {16, 50 * s},
                        {20, 40 * s}, {22, 35 * s}, {30, 0},      {45, 0}};
  atMyTurn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    // The list holds plain pointers, so the views are destroyed before it is cleared. Only views
    // are replaced: the rules state keeps the cards that were dealt.
    for (CardCell* cell : engine().UserCards) cell->destroy();
    engine().UserCards.clear();
    for (int i = 0; i < c.cards; ++i) engine().UserCards.push_back(&engine().makeCard(*engine().AllUserCardParent[0]));
    engine().SetPosition();
    advance(0.6);
    const auto& hand = engine().UserCards;
    const float gap = hand[1]->position().x - hand[0]->position().x;
    if (c.spacing > 0) { EXPECT_NEAR(gap, c.spacing, 0.01); }
    EXPECT_NEAR(hand.front()->position().x, -hand.back()->position().x, 0.01);
    // The right edge is the last centre plus half a card. The symmetry check above makes this
    // cover the left edge as well.
    EXPECT_LE(hand.back()->position().x + match_layout::kHandCardSize.x / 2, match_layout::kHandHalfWidth + 0.01);
  }
}

TEST_F(HandInput, ASwipeThrowsACardThatIsNotRaised) {
  atMyTurn();
  CardCell& card = playable();
  ASSERT_FALSE(card.isUp);
  match_driver::SwipeCard(plat().input(), card);
  EXPECT_FALSE(inHand(card));
}

TEST_F(HandInput, GestureOutsideTheTurnOnTheTableOrGreyedDoNothing) {
  atMyTurn();
  CardCell& card = playable();
  // Closing the gate by hand while the cards are otherwise playable shows that the flag alone is
  // enough to refuse a gesture.
  match().isMyTurn = false;
  card.OnPointerClick(now());
  card.OnEndDrag();
  EXPECT_FALSE(card.isUp);
  EXPECT_TRUE(inHand(card));
  // A remembered tap could pair with the first real one after the turn opens and throw the card at
  // once. A negative time stands for no tap.
  EXPECT_LT(card.lastTimeClick, 0) << "a refused tap is not remembered";
  // With the turn open again, a refusal below can only come from the card lying on the table.
  match().isMyTurn = true;
  // A card on the table (a robot's or the opening ace) ignores gestures.
  if (!engine().deckCardCells.empty()) {
    CardCell& onTable = *engine().deckCardCells.front();
    const size_t trick = engine().state.trickCards.size();
    onTable.OnPointerClick(now());
    onTable.OnEndDrag();
    EXPECT_EQ(engine().state.trickCards.size(), trick);
  }
}

TEST_F(HandInput, TheFollowRuleGreysOtherSuitsAndTheyRefuseInput) {
  // Play on until the human must follow a suit while holding others too.
  for (uint64_t seed = 3; seed < 30; ++seed) {
    startMatch(4, Varient::Classic, 100, seed);
    for (int turn = 0; turn < 12 && untilMyTurn() && !match_driver::Finished(); ++turn) {
      const auto required = rules::RequiredSuit(engine().state, 0);
      CardCell* other = nullptr;
      for (CardCell* cell : engine().UserCards) {
        if (required && cell->card().card_type != *required) other = cell;
      }
      // No other card turns up when no suit is required or when the whole hand is of that suit.
      // Neither case has anything to grey, so the human throws and the search goes on.
      if (!other) {
        match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
        frame();
        continue;
      }
      for (CardCell* cell : engine().UserCards) {
        const bool follows = cell->card().card_type == *required;
        EXPECT_EQ(cell->interactable(), follows) << cell->card().card_name;
        EXPECT_EQ(cell->color(), follows ? gs().cardColors().Normal : gs().cardColors().NormalDisable);
      }
      // Two taps 0.1 s apart and then a swipe's end would each throw a playable card; here the
      // card and the turn must both stay.
      other->OnPointerClick(now());
      other->OnPointerClick(now() + 0.1);
      other->OnEndDrag();
      EXPECT_TRUE(inHand(*other));
      EXPECT_TRUE(match().isMyTurn);
      return;
    }
  }
  // Without this, a change in dealing that left seeds 3 to 29 without such a turn would let the
  // test pass unchecked.
  FAIL() << "no turn with a suit to follow came up";
}

TEST_F(HandInput, TheHintComesFromTheFifthSelectingTapAndAtMostFiveTimes) {
  atMyTurn();
  CardCell& a = playable(0);
  CardCell& b = playable(1);
  const auto hints = [this] {
    int n = 0;
    for (const auto& t : toasts()) n += t.text == "Double tap or Swipe to throw card.";
    return n;
  };
  // Alternating two cards makes every tap a selecting one, and a second between taps keeps them
  // from pairing. Hints on each tap from the fifth to the sixtieth would make 56, so a count of 5
  // proves the limit.
  double t = now();
  for (int tap = 1; tap <= 60; ++tap) {
    (tap % 2 ? a : b).OnPointerClick(t += 1.0);
    if (tap <= 4) { EXPECT_EQ(hints(), 0) << "tap " << tap; }
  }
  EXPECT_EQ(hints(), 5);
  EXPECT_EQ(plat().prefs().getInt("showCount"), 5);
  EXPECT_EQ(toasts().back().duration, 2);
}

TEST_F(HandInput, ArrowKeysMoveTheSelectionAndEnterThrows) {
  atMyTurn();
  // Collected before any key is sent, because the throw at the end changes which cards accept
  // input.
  std::vector<CardCell*> enabled;
  for (CardCell* cell : engine().UserCards) {
    if (cell->acceptsInput()) enabled.push_back(cell);
  }
  auto& input = plat().input();
  input.key(platform::Key::Right);
  EXPECT_EQ(engine().raisedCard(), enabled.front());
  input.key(platform::Key::Left);
  EXPECT_EQ(engine().raisedCard(), enabled.back()) << "Left from the first wraps to the last";
  // Kept before Enter, since the thrown card can no longer be looked up as the raised one.
  CardCell* chosen = engine().raisedCard();
  input.key(platform::Key::Enter);
  EXPECT_FALSE(inHand(*chosen));
  EXPECT_FALSE(match().isMyTurn);
}

TEST_F(HandInput, EscapeIsTheBackKey) {
  atMyTurn();
  plat().input().key(platform::Key::Back);
  frame();
  EXPECT_TRUE(match().popupOpen()) << "the exit alert opened";
}

TEST_F(HandInput, AThrowSpreadsTheRestAndTheHandStaysSorted) {
  atMyTurn();
  const size_t before = engine().UserCards.size();
  match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
  advance(0.5);
  ASSERT_EQ(engine().UserCards.size(), before - 1);
  for (size_t i = 1; i < engine().UserCards.size(); ++i) {
    // Strictly less, so two cards sharing a sort key would fail too.
    EXPECT_LT(rules::HandSortKey(engine().UserCards[i - 1]->card()), rules::HandSortKey(engine().UserCards[i]->card()));
    EXPECT_GT(engine().UserCards[i]->position().x, engine().UserCards[i - 1]->position().x);
  }
}

TEST_F(HandInput, AThoLaPickUpByTheHumanJoinsTheHandAtFullSize) {
  for (uint64_t seed = 1; seed < 40; ++seed) {
    startMatch(4, Varient::Classic, 100, seed);
    for (int guard = 0; guard < 4000 && !match_driver::Finished(); ++guard) {
      if (match_driver::HumanMayThrow()) {
        match_driver::DoubleTapCard(plat().input(), *match_driver::FirstPlayable(), [this] { frame(); });
      }
      // Measured after any throw, so the thrown card cannot mask the cards the next frame brings
      // in: 12 left and 3 picked up must read as growth from 12 to 15.
      const size_t hand = engine().UserCards.size();
      frame();
      if (engine().UserCards.size() <= hand) continue;
      // The trick's views have just joined the hand.
      for (CardCell* cell : engine().UserCards) {
        EXPECT_EQ(cell->size(), match_layout::kHandCardSize);
        EXPECT_EQ(cell->scale(), (platform::Vec2{1, 1}));
        EXPECT_FLOAT_EQ(cell->rotation(), 0);
        EXPECT_EQ(cell->card()._deckindex, 0);
        EXPECT_TRUE(cell->interactable());
        EXPECT_EQ(cell->parent(), engine().AllUserCardParent[0]);
      }
      // Views and rules state are separate lists; they must agree in length and, below, card by
      // card, or a tap would act on a different card from the one at that place in the state.
      EXPECT_EQ(engine().UserCards.size(), engine().state.hand(0).size());
      for (size_t i = 0; i < engine().UserCards.size(); ++i)
        EXPECT_EQ(&engine().UserCards[i]->card(), engine().state.hand(0)[i]) << "views in hand order";
      return;
    }
  }
  FAIL() << "the human never picked a trick up";
}

}  // namespace
