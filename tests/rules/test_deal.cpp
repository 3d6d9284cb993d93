/*
 * Checks the path from a mode and seat count to dealt hands: a table row gives the hand sizes,
 * classic rows are shuffled among the seats, and the deal hands out the deck in order by those
 * counts. The deal also sorts each hand, marks its cards and names the holder of K-14 as the
 * opener. Hands are lists of pointers into the cards of their own match state, so copying a state
 * has to redirect them, which the last test checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "cards/deal.h"
#include "cards/hand_sort.h"
#include "cards/shuffle.h"
#include "data/hand_sizes.h"
#include "platform/random.h"
#include "rules_fixture.h"

namespace {

using rules::testing::NamesOf;

// Has one entry per seat, so comparing the result also checks the number of seats.
std::vector<int32_t> Sizes(const rules::MatchState& state) {
  std::vector<int32_t> sizes;
  for (const auto& seat : state.PlayersData) sizes.push_back(static_cast<int32_t>(seat.player_cards.size()));
  return sizes;
}

TEST(HandSizes, RowsAsWrittenForTheFixedModes) {
  struct Case {
    Varient mode;
    int32_t seats;
    std::vector<int32_t> row;
  };
  const std::vector<Case> cases = {
      {Varient::Classic, 3, {18, 17, 17}},           {Varient::Classic, 4, {13, 13, 13, 13}},
      {Varient::Classic, 5, {10, 10, 10, 13, 13}},   {Varient::Classic, 6, {8, 8, 9, 9, 9, 9}},
      {Varient::Challenging, 3, {20, 16, 16}},       {Varient::Challenging, 4, {16, 12, 12, 12}},
      {Varient::Challenging, 5, {12, 10, 10, 10, 10}}, {Varient::Challenging, 6, {12, 8, 8, 8, 8, 8}},
      {Varient::Pro, 3, {22, 15, 15}},               {Varient::Pro, 4, {19, 11, 11, 11}},
      {Varient::Pro, 5, {14, 10, 10, 9, 9}},         {Varient::Pro, 6, {15, 7, 7, 7, 8, 8}},
  };
  platform::Random random(3);
  for (const auto& c : cases) {
    const auto row = rules::HandSizeRow(c.mode, c.seats);
    EXPECT_EQ(std::vector<int32_t>(row.begin(), row.end()), c.row) << VarientName(c.mode) << c.seats;
    const int32_t total = std::accumulate(row.begin(), row.end(), 0);
    // The five-seat classic row asks for 10 + 10 + 10 + 13 + 13 = 56 cards, four more than the
    // deck; the deal makes up for it by giving the last seat fewer.
    EXPECT_EQ(total, c.mode == Varient::Classic && c.seats == 5 ? 56 : 52);
    // Classic counts come back in shuffled order, so they can't be compared with the row as
    // written.
    if (c.mode != Varient::Classic) {
      EXPECT_EQ(DesideCardCounts(c.mode, c.seats, random), c.row);
    }
  }
}

TEST(HandSizes, ClassicRowsAreShuffledAmongTheSeats) {
  platform::Random random(11);
  std::set<std::vector<int32_t>> seen;
  for (int i = 0; i < 200; ++i) {
    auto counts = DesideCardCounts(Varient::Classic, 5, random);
    // Recorded before the sort below, which would otherwise turn every placement into the same
    // entry.
    seen.insert(counts);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int32_t>{10, 10, 10, 13, 13}));
  }
  // Two 13s among five seats can be placed in 5 * 4 / 2 = 10 ways; 200 draws leave almost no
  // chance of missing one if all are equally likely.
  EXPECT_EQ(seen.size(), 10u);  // every placement of the two 13s
}

TEST(Deal, SeatsFilledInOrderAndTheLastTakesWhatIsLeft) {
  struct Case {
    std::vector<int32_t> counts, dealt;
  };
  const std::vector<Case> cases = {
      {{18, 17, 17}, {18, 17, 17}},
      {{13, 13, 13, 13}, {13, 13, 13, 13}},
      {{10, 10, 10, 13, 13}, {10, 10, 10, 13, 9}},
      {{13, 10, 10, 13, 10}, {13, 10, 10, 13, 6}},
      {{15, 7, 7, 7, 8, 8}, {15, 7, 7, 7, 8, 8}},
  };
  const auto deck = rules::FreshDeckOrder();
  // One state serves all the cases, so each deal must replace the earlier hands and adapt to a new
  // number of seats.
  rules::MatchState state;
  for (const auto& c : cases) {
    rules::Deal(state, c.counts, deck);
    EXPECT_EQ(Sizes(state), c.dealt);
    for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat) {
      // The seat keeps the count it was assigned even when it got fewer cards: with 13, 10, 10,
      // 13, 10 the last seat holds 52 - 46 = 6 but still records 10.
      EXPECT_EQ(state.PlayersData[static_cast<size_t>(seat)].desideCardCount, c.counts[static_cast<size_t>(seat)]);
    }
  }
}

TEST(Deal, MarksSortsAndFindsTheOpener) {
  platform::Random random(5);
  auto deck = rules::FreshDeckOrder();
  rules::MatchState state;
  for (int round = 0; round < 50; ++round) {
    // Shuffles in place, so each round starts from the order the previous one left.
    rules::Shuffle(deck, random);
    rules::Deal(state, rules::HandSizeRow(Varient::Challenging, 4), deck);
    // Found by searching the hands, independently of the deal; -1 remains if nobody holds K-14.
    int32_t holder = -1;
    for (int32_t seat = 0; seat < 4; ++seat) {
      const auto& hand = state.hand(seat);
      EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end(), [](const CARD* a, const CARD* b) {
        return rules::HandSortKey(*a) < rules::HandSortKey(*b);
      }));
      for (const CARD* card : hand) {
        EXPECT_EQ(card->_deckindex, seat == 0 ? 0 : -1);
        EXPECT_FALSE(card->isHigh);
        if (card->card_name == "K-14") holder = seat;
      }
    }
    EXPECT_EQ(state.First_Turn, holder);
    EXPECT_TRUE(state.trickCards.empty());
    EXPECT_TRUE(state.WinnerData.empty());
  }
}

TEST(Deal, DeckOrderDecidesTheHands) {
  // The deck in canonical order with 18, 17, 17: seat 0 gets S-2..F-6, seat 2 the spades' end.
  rules::MatchState state;
  // Seat 0 takes the first 18 cards, the 13 of S and then F-2 to F-6; seat 2 takes the last 17,
  // which end in K-14, and therefore opens.
  rules::Deal(state, std::vector<int32_t>{18, 17, 17}, rules::FreshDeckOrder());
  EXPECT_EQ(NamesOf(state.hand(0)).front(), "S-2");
  EXPECT_EQ(NamesOf(state.hand(0)).back(), "F-6");
  EXPECT_EQ(NamesOf(state.hand(2)).back(), "K-14");
  EXPECT_EQ(state.First_Turn, 2);
}

TEST(Deal, CopiesKeepTheirOwnCards) {
  rules::MatchState original;
  rules::Deal(original, std::vector<int32_t>{13, 13, 13, 13}, rules::FreshDeckOrder());
  rules::MatchState copy = original;
  // Seat 3 holds the last 13 cards, K-14 among them, so it is the opener and may throw that card.
  rules::testing::Play(copy, 3, "K-14");
  EXPECT_EQ(copy.hand(3).size(), 12u);
  EXPECT_EQ(original.hand(3).size(), 13u);
  EXPECT_TRUE(original.trickCards.empty());
  // A plain copy of the pointers would leave them aimed at the original's cards, and a change
  // through one state would show in the other.
  for (const CARD* card : copy.hand(0)) {
    EXPECT_GE(card, copy.cards.data());
    EXPECT_LT(card, copy.cards.data() + rules::kDeckSize);
  }
}

}  // namespace
