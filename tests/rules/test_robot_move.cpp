/*
 * Checks which card the robot picks from a hand, the trick on the table and the seat's pick-up
 * memory. Table-driven cases build a state with MakeState, play the earlier throws, ask
 * RobotChooseCard for seat 1 and then put the answer through the rules' own CanThrow and
 * ThrowCard. Choosing leaves the table's Thola flag and the seat's memory alone, so the tests set
 * and clear that memory themselves. The last test calls the static helpers directly on small
 * hands.
 */
#include <gtest/gtest.h>

#include <array>

#include "cards/robot_move.h"
#include "rules_fixture.h"

namespace {

using rules::MatchState;
using rules::testing::MakeState;
using rules::testing::Names;
using rules::testing::Play;

struct Throw {
  int32_t seat;
  std::string card;
};

// An empty `trick` makes the robot lead. `thola` is what ThrowCard must report for the expected
// card: true when it breaks the led suit, so leads and follows leave it at false.
struct RobotCase {
  const char* name;
  Names hand;                 // the robot's hand (seat 1)
  std::vector<Throw> trick;   // throws by seats 0, 2 or 3 before the robot's turn
  bool afterPickUp = false;   // the seat picked up a trick broken by `tholaSuit`
  CardType tholaSuit = N;
  std::string expected;
  bool thola = false;
};

TEST(RobotMove, ChoosesByTheStrategy) {
  // The fewest-suit rule counts only suits still held: with S-2 S-9, L-3 L-8 and three spades
  // against a club lead, diamonds and hearts tie at two, diamonds win the tie, and their highest,
  // S-9, goes.
  const std::vector<RobotCase> cases = {
      {"opening: the ace of spades", {"S-14", "F-14", "L-14", "K-14", "K-2"}, {}, false, N, "K-14"},
      {"leads its highest card", {"S-4", "S-9", "S-13", "L-12", "F-14"}, {}, false, N, "F-14"},
      {"equal values go to the later suit", {"S-2", "F-9", "K-9"}, {}, false, N, "K-9"},
      {"after a pick-up: lowest of the Thola suit", {"S-4", "S-9", "S-13", "L-6", "L-12", "F-14"}, {}, true, L, "L-6"},
      {"after a pick-up: the Thola card itself", {"S-4", "S-9", "S-13", "L-12", "F-14"}, {}, true, L, "L-12"},
      {"follows with its highest of the suit", {"S-3", "S-9", "F-4", "K-12"}, {{0, "S-14"}}, false, N, "S-9"},
      {"follows even when it wins", {"S-3", "S-9", "F-4", "K-12"}, {{0, "S-2"}, {2, "S-5"}}, false, N, "S-9"},
      {"Thola from the suit held fewest", {"F-2", "F-5", "L-3", "L-8", "K-11"}, {{0, "S-6"}}, false, N, "K-11", true},
      {"Thola tie goes to clubs", {"F-2", "F-5", "L-3", "L-8"}, {{0, "S-6"}}, false, N, "F-5", true},
      {"Thola tie: diamonds before hearts", {"S-2", "S-9", "L-3", "L-8", "K-4", "K-5", "K-6"}, {{0, "F-6"}}, false, N,
       "S-9", true},
      {"one suit left", {"L-3", "L-8"}, {{0, "S-6"}}, false, N, "L-8", true},
  };
  for (const auto& c : cases) {
    std::vector<Names> hands = {{"F-3"}, c.hand, {"F-7", "L-2"}, {"F-8"}};
    // Earlier throws are dealt into their seats' hands first, so that Play has the card to take
    // from there.
    for (const auto& t : c.trick) hands[static_cast<size_t>(t.seat)].push_back(t.card);
    MatchState state = MakeState(hands);
    for (const auto& t : c.trick) Play(state, t.seat, t.card);
    state.PlayersData[1].isLastTurnTholaBreak = c.afterPickUp;
    state.PlayersData[1].tholaCardType = c.tholaSuit;

    RobotMove robot;
    const MatchState before = state;
    CARD* card = robot.RobotChooseCard(state, 1);
    ASSERT_NE(card, nullptr) << c.name;
    EXPECT_EQ(card->card_name, c.expected) << c.name;
    EXPECT_EQ(robot.CurrentRoboId, 1);
    EXPECT_EQ(state.isThola, before.isThola) << c.name << ": choosing reads the table, the throw changes it";
    EXPECT_EQ(state.PlayersData[1].isLastTurnTholaBreak, c.afterPickUp) << c.name;
    // Comes after the comparisons with `before`, because ThrowCard changes the state they read.
    ASSERT_TRUE(rules::CanThrow(state, 1, *card)) << c.name;
    EXPECT_EQ(rules::ThrowCard(state, 1, *card).thola, c.thola) << c.name;
  }
}

TEST(RobotMove, PickUpMemoryActsOnTheNextLeadOnly) {
  MatchState state = MakeState({{"F-3"}, {"S-4", "S-9", "S-13", "L-6", "L-12", "F-14"}, {"F-7"}});
  state.PlayersData[1].isLastTurnTholaBreak = true;
  state.PlayersData[1].tholaCardType = L;
  RobotMove robot;
  EXPECT_EQ(robot.RobotChooseCard(state, 1)->card_name, "L-6");
  // The engine's step clears the memory when the seat leads.
  state.PlayersData[1].isLastTurnTholaBreak = false;
  Play(state, 1, "L-6");
  // With L-6 still on the table the seat would be following hearts, not leading. `tholaCardType`
  // is still L here, so F-14 shows that the cleared flag alone ends the memory.
  state.trickCards.clear();  // the trick is gone; the next lead comes with no pick-up between
  EXPECT_EQ(robot.RobotChooseCard(state, 1)->card_name, "F-14");
}

TEST(RobotMove, EmptyHandChoosesNothing) {
  MatchState state = MakeState({{"F-3"}, {}, {"F-7"}});
  RobotMove robot;
  EXPECT_EQ(robot.RobotChooseCard(state, 1), nullptr);
}

TEST(RobotMove, Helpers) {
  struct CountCase {
    std::vector<int32_t> numbers;
    int32_t minimum;
  };
  // Zeros are skipped, as a suit not held offers no card: {3, 0, 2, 5} gives 2. Zero comes back
  // only when no count is positive.
  const std::vector<CountCase> counts = {
      {{}, 0}, {{0, 0, 0, 0}, 0}, {{3, 0, 2, 5}, 2}, {{0, 4, 4, 1}, 1}, {{2, 2, 0, 2}, 2}, {{0, 0, 0, 7}, 7},
  };
  for (const auto& c : counts) EXPECT_EQ(RobotMove::GetMinimumCount(c.numbers), c.minimum);

  MatchState state = MakeState({{"S-3", "S-9", "F-4", "K-12"}, {}, {}});
  const auto& hand = state.hand(0);
  EXPECT_TRUE(RobotMove::isCardExist(hand, F));
  EXPECT_FALSE(RobotMove::isCardExist(hand, L));
  // The card passed in supplies just the suit: its value sets no limit either way, and it need not
  // be in the hand.
  EXPECT_EQ(RobotMove::HighCardOfSameSuit(state.card("S-14"), hand)->card_name, "S-9");
  EXPECT_EQ(RobotMove::HighCardOfSameSuit(state.card("L-2"), hand), nullptr);
  EXPECT_EQ(RobotMove::HighCardOfSameSuit(state.card("K-2"), hand)->card_name, "K-12");
  const auto thola = RobotMove::GetTholaCardList(hand);
  ASSERT_EQ(thola.size(), 1u);
  EXPECT_EQ(thola.front()->card_name, "F-4");  // F, S... order: F and K hold one each, F first
  EXPECT_TRUE(RobotMove::GetTholaCardList(rules::Hand()).empty());
  EXPECT_EQ(RobotMove::GetTholaCard(rules::Hand()), nullptr);
}

}  // namespace
