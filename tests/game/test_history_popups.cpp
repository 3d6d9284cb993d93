// The round history's pages and paging, and the card history's lines.
#include "cards/ui/card_history.h"
#include "cards/ui/history_rend_script.h"
#include "cards/ui/round_history.h"
#include "match_harness.h"

namespace {

// Drives the round history and the card history inside a four-seat match, first with tricks handed
// over directly and at the end by playing a whole match. trick() marks cards of the fixture's own
// pool with the seat that threw them, so pages and lines can be checked without playing. After a
// press or swipe the tests advance the clock before they read the page, label or scroll value.
// Pages count from 0 but the label counts from 1, so page 0 reads "1".
class HistoryPopups : public MatchHarness {
 protected:
  void SetUp() override { startMatch(4, Varient::Classic, 100); }
  RoundHistory& rounds() { return match().roundHistory(); }
  // A trick of cards named as written, thrown by seats 0, 1, 2 ... in order.
  std::vector<CARD*> trick(std::initializer_list<const char*> names) {
    std::vector<CARD*> cards;
    int32_t seat = 0;
    for (const char* name : names) {
      CARD& card = pool.card(name);
      // The position in the list becomes the seat. The card belongs to the pool, so naming it
      // again in a later trick overwrites the seat set here.
      card._deckindex = seat++;
      cards.push_back(&card);
    }
    return cards;
  }
  // Moves in two steps, half way and then the full distance, so the pointer is seen dragging
  // before it lifts. A negative dx is a swipe to the left, and the 0.3 s gives the page time to
  // turn.
  void swipe(float dx) {
    auto& input = plat().input();
    input.pointerDown({0, 0});
    input.pointerMove({dx / 2, 0});
    input.pointerMove({dx, 0});
    input.pointerUp({dx, 0});
    advance(0.3);
  }
  rules::MatchState pool{4};
};

TEST_F(HistoryPopups, NoTrickYetShowsNoPageAndNextDoesNothing) {
  rounds().OpenPopup();
  advance(0.5);
  EXPECT_EQ(rounds().pageCount(), 0);
  rounds().OnBtnClick("next");
  advance(0.3);
  EXPECT_EQ(rounds().currentPage(), 0);
  EXPECT_EQ(rounds().roundLabel(), "1");
}

TEST_F(HistoryPopups, OnePageStaysPutWhateverTheSwipeOrButton) {
  rounds().addRoundCard(trick({"K-14", "K-2", "K-9", "K-5"}));
  rounds().OpenPopup();
  advance(0.5);
  swipe(-120);
  rounds().OnBtnClick("next");
  rounds().OnBtnClick("pre");
  advance(0.3);
  EXPECT_EQ(rounds().currentPage(), 0);
  EXPECT_EQ(rounds().roundLabel(), "1");
  EXPECT_FLOAT_EQ(rounds().scrollValue(), 0);
}

TEST_F(HistoryPopups, FivePagesNextStopsAtTheLastAndASwipeActsAsNext) {
  for (int i = 0; i < 5; ++i) rounds().addRoundCard(trick({"S-2", "S-3", "S-4", "S-5"}));
  rounds().OpenPopup();
  advance(0.5);
  // Four presses from page 0 reach page 4, the last, whose label is "5". The fifth press below
  // must change nothing.
  for (int i = 0; i < 4; ++i) rounds().OnBtnClick("next");
  advance(0.3);
  EXPECT_EQ(rounds().roundLabel(), "5");
  rounds().OnBtnClick("next");
  advance(0.3);
  EXPECT_EQ(rounds().roundLabel(), "5");
  EXPECT_FLOAT_EQ(rounds().scrollValue(), 1);
  rounds().OnBtnClick("pre");
  rounds().OnBtnClick("pre");
  rounds().OnBtnClick("pre");
  advance(0.3);
  EXPECT_EQ(rounds().roundLabel(), "2");
  swipe(-60);  // more than 50 to the left: the next page
  EXPECT_EQ(rounds().roundLabel(), "3");
  // The scroll value is the page index over the last index: label "3" is page 2 of 0 to 4, so 2 /
  // 4 = 0.5.
  EXPECT_NEAR(rounds().scrollValue(), 0.5f, 1e-4);
  swipe(40);  // too short to turn
  EXPECT_EQ(rounds().roundLabel(), "3");
  swipe(80);
  EXPECT_EQ(rounds().roundLabel(), "2");
}

TEST_F(HistoryPopups, ATholaTrickPageShowsEveryCardAtItsThrowersSlot) {
  rounds().addRoundCard(trick({"S-9", "S-13", "S-4", "L-12"}));
  const HistoryRendScript& page = rounds().pageAt(0);
  EXPECT_EQ(page.cardNames(), (std::vector<std::string>{"S-9", "S-13", "S-4", "L-12"}));
  EXPECT_EQ(page.throwers(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(HistoryPopups, BackClosesAndTheBackKeyToo) {
  rounds().OpenPopup();
  advance(0.5);
  EXPECT_TRUE(match().popupOpen());
  plat().input().back();
  advance(0.5);
  EXPECT_FALSE(rounds().isOpen());
  match().cardHistory().OpenPopup();
  advance(0.5);
  plat().input().back();
  advance(0.5);
  EXPECT_FALSE(match().cardHistory().isOpen());
}

TEST_F(HistoryPopups, ADiscardedTrickWithTheTopSpadesShortensTheSpadeLine) {
  CardHistory& cards = match().cardHistory();
  cards.StartGame();
  EXPECT_EQ(cards.lines()[0], "Spade : 2-3-4-5-6-7-8-9-10-J-Q-K-A");
  cards.removeCard(trick({"K-14", "K-13"}));
  EXPECT_EQ(cards.lines()[0], "Spade : 2-3-4-5-6-7-8-9-10-J-Q");
  EXPECT_EQ(cards.lines()[3], "Diamond : 2-3-4-5-6-7-8-9-10-J-Q-K-A");
  std::vector<CARD*> all;
  for (CARD& card : pool.cards) all.push_back(&card);
  cards.removeCard(all);
  // An emptied suit keeps its label, so the line still exists at its index.
  EXPECT_EQ(cards.lines()[1], "Heart : ");
}

TEST_F(HistoryPopups, ThroughAWholeMatchOnlyDiscardedTricksLeaveTheCardLines) {
  CardHistory& cards = match().cardHistory();
  auto before = cards.lines();
  int32_t seen = 0;
  // The guard ends the loop after 54,000 frames, so a stuck match fails the Finished check below
  // instead of hanging.
  for (int guard = 0; guard < 60 * 900 && !match_driver::Finished(); ++guard) {
    if (CardCell* cell = match_driver::FirstPlayable())
      match_driver::DoubleTapCard(plat().input(), *cell, [this] { frame(); });
    frame();
    if (rounds().pageCount() == seen) continue;
    seen = rounds().pageCount();
    const HistoryRendScript& page = rounds().pageAt(seen - 1);
    // The first character of a name is the suit. The off-suit card is the last one thrown, so
    // comparing the first and last cards is enough to tell a thola.
    const bool thola = page.cardNames().front()[0] != page.cardNames().back()[0];
    if (thola) {
      EXPECT_EQ(cards.lines(), before) << "a picked-up trick stays in the lines";
    } else {
      EXPECT_NE(cards.lines(), before);
    }
    before = cards.lines();
  }
  EXPECT_TRUE(match_driver::Finished());
  EXPECT_GT(seen, 0);
}

}  // namespace
