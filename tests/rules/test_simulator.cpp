/*
 * Plays whole seeded matches through rules::Simulator and tests them in two ways. An observer
 * asserts the rules of play from inside each callback, and digests or fixed counts pin the exact
 * plays that a seed gives. The simulator drives an observer through the deal, then each throw
 * before and after it happens, then each resolved trick, then the match end. The checker carries
 * its discards and counters between those callbacks, so they must arrive in that order. The pinned
 * numbers depend on the random stream, the card order and the robots' choices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cards/deal.h"
#include "cards/hand_sort.h"
#include "cards/shuffle.h"
#include "cards/sim_trace.h"
#include "cards/simulator.h"
#include "platform/random.h"
#include "rules_fixture.h"

namespace {

using rules::MatchState;

// Checks the rules' invariants at every step of every match it watches.
class InvariantChecker : public rules::SimObserver {
 public:
  // Emptying the discards first lets checkCards expect all 52 cards in the hands again. Without
  // the reset, cards discarded in the previous match would count twice.
  void onDeal(const MatchState& dealt) override {
    discarded_.reset();
    checkCards(dealt);
    // The hands hold pointers into the state's own cards, so the opening card is looked up by
    // address. The seat in First_Turn has to hold it, because onThrow expects that card first.
    EXPECT_EQ(dealt.hand(dealt.First_Turn).end() !=
                  std::find(dealt.hand(dealt.First_Turn).begin(), dealt.hand(dealt.First_Turn).end(),
                            &dealt.cards[rules::kOpeningCardIndex]),
              true);
    firstThrow_ = true;
  }
  // Runs while the card is still in the thrower's hand, which CanThrow needs: a card outside the
  // hand is never a legal throw. The trick must still have room, so with four players at most
  // three cards may lie there before the throw.
  void onThrow(const MatchState& before, int32_t seat, const CARD& card) override {
    EXPECT_TRUE(rules::CanThrow(before, seat, card)) << "illegal throw " << card.card_name << " by " << seat;
    if (firstThrow_) {
      EXPECT_EQ(card.card_name, "K-14");
    }
    firstThrow_ = false;
    EXPECT_LT(before.trickCards.size(), static_cast<size_t>(before.numOfPlayer()));
  }
  // By now the card has moved from the hand to the trick, so the total of 52 has to hold again.
  // The count of high marks catches an old mark that survived on a card as well as a trick left
  // without one.
  void onThrown(const MatchState& after, int32_t, const rules::ThrowResult&) override {
    checkCards(after);
    int highs = 0;
    for (const CARD* card : after.trickCards) highs += card->isHigh ? 1 : 0;
    EXPECT_EQ(highs, 1) << "one high card per trick";
    ++plays_;
  }
  // Needs the state before ClearTrick, because both the high card and isThola are read from the
  // table and would be gone afterwards.
  void onTrickResolved(const MatchState& resolved, const rules::TrickOutcome& outcome) override {
    EXPECT_EQ(outcome.winner, RobotMove::getTableHighCard(resolved)->_deckindex);
    EXPECT_EQ(outcome.pickedUp, resolved.isThola);
    // Picked-up cards go back into a hand, so only a trick without a pick-up adds to the discards.
    // Adding the others would make the next checkCards find them in two places.
    if (!outcome.pickedUp) {
      for (const CARD* card : outcome.trick()) discarded_.set(static_cast<size_t>(resolved.indexOf(*card)));
    }
  }
  // The plays are counted per match and set back to zero here, so one checker can watch many
  // matches in a row and compare each with its own result.
  void onMatchEnd(const MatchState& finished, const rules::MatchResult& result) override {
    EXPECT_NE(result.end, rules::MatchEnd::Stalled);
    EXPECT_EQ(result.plays, plays_);
    plays_ = 0;
    const auto& order = finished.WinnerData;
    // A loser is the last entry of the finishing order and is not paid: {0, 2, 1} with loser 1
    // leaves two paid seats. If the order were empty while a loser is set, the unsigned
    // subtraction would wrap to a huge number, which the upper bound below catches.
    const size_t paid = order.size() - (result.loser ? 1 : 0);
    ASSERT_GE(paid, 1u);
    ASSERT_LE(paid, 2u);
    if (paid == 2) {
      EXPECT_NE(order[0], order[1]) << "a seat is paid once";
    }
    // Compares hand sizes and not seats, because several seats can tie for the most cards and only
    // one of them is named the loser.
    if (result.loser) {
      size_t most = 0;
      for (int32_t seat = 0; seat < finished.numOfPlayer(); ++seat) most = std::max(most, finished.hand(seat).size());
      EXPECT_EQ(finished.hand(*result.loser).size(), most);
    }
    // A match may also end without IsMatchOver being true, when the turn stops at a seat that has
    // nothing to throw.
    EXPECT_TRUE(rules::IsMatchOver(finished) || result.end == rules::MatchEnd::EmptyHandAsked);
    ++matches_;
  }
  int64_t matches() const { return matches_; }

 private:
  // 52 cards accounted for: each is in exactly one hand, the trick or the discards.
  void checkCards(const MatchState& state) {
    // Starts from the discards and then places every hand and the trick. The duplicate test and
    // the total work together: one card seen twice and another missing would still add up to 52,
    // but the duplicate test fails.
    std::bitset<rules::kDeckSize> seen = discarded_;
    size_t total = discarded_.count();
    const auto place = [&](const CARD* card) {
      const auto index = static_cast<size_t>(state.indexOf(*card));
      EXPECT_FALSE(seen.test(index)) << card->card_name << " is in two places";
      seen.set(index);
      ++total;
    };
    for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat) {
      const auto& hand = state.hand(seat);
      // Hands must stay sorted by HandSortKey after each deal, throw and pick-up, not just contain
      // the right cards.
      EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end(), [](const CARD* a, const CARD* b) {
        return rules::HandSortKey(*a) < rules::HandSortKey(*b);
      }));
      for (const CARD* card : hand) place(card);
    }
    for (const CARD* card : state.trickCards) place(card);
    EXPECT_EQ(total, static_cast<size_t>(rules::kDeckSize));
    // Holds during play, where at most two seats are recorded. The loser is added only when the
    // order is completed at the end, and checkCards is not called after that.
    EXPECT_LE(state.WinnerData.size(), 2u);
    // Sorting a copy puts repeated seats side by side for adjacent_find while the real finishing
    // order stays as it is.
    std::vector<int32_t> order = state.WinnerData;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end()) << "finishing order repeats a seat";
  }

  // Indexed by state.indexOf, the same numbering that checkCards uses for the hands and the trick.
  std::bitset<rules::kDeckSize> discarded_;
  bool firstThrow_ = true;
  int32_t plays_ = 0;
  int64_t matches_ = 0;
};

// Covers three modes, four table sizes and three seeds, 36 tables of 40 matches each. Comparing
// matches() with 40 proves that onMatchEnd ran for every match, so the checks cannot pass by never
// being called.
TEST(SimulatorHarness, EveryTableKeepsTheRules) {
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      for (const uint64_t seed : {1ULL, 77ULL, 4242ULL}) {
        SCOPED_TRACE(std::string(VarientName(static_cast<Varient>(m))) + " " + std::to_string(seats) + " seed " +
                     std::to_string(seed));
        rules::Simulator simulator(seats, static_cast<Varient>(m), seed);
        InvariantChecker checker;
        simulator.PlayMatches(40, &checker);
        EXPECT_EQ(checker.matches(), 40);
        EXPECT_EQ(simulator.stats().stalled, 0);
        if (::testing::Test::HasFailure()) return;  // one broken table is enough to read
      }
    }
  }
}

// Mixes robot levels at one table: with five seats the levels are Expert, Easy, Easy, Easy,
// Expert. The mode follows from the seat count modulo the number of modes, so 3, 4, 5 and 6 seats
// give modes 0, 1, 2 and 0 and each mode is played at least once.
TEST(SimulatorHarness, EveryRobotLevelKeepsTheRules) {
  const rules::ExpertBudget small{40, 3, 12, 1.0};
  for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
    std::vector<RobotLevel> levels(static_cast<size_t>(seats), RobotLevel::Easy);
    levels[0] = RobotLevel::Expert;
    levels[static_cast<size_t>(seats - 1)] = RobotLevel::Expert;
    rules::Simulator simulator(seats, static_cast<Varient>(seats % kVarientCount), 21, levels, small);
    InvariantChecker checker;
    simulator.PlayMatches(4, &checker);
    EXPECT_EQ(checker.matches(), 4);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(SimulatorHarness, TheHumanHoldingTheAceOpensWithIt) {
  // Seeds until seat 0 is dealt "K-14": its first throw is that card, unasked.
  for (uint64_t seed = 1; seed < 50; ++seed) {
    rules::Simulator simulator(4, Varient::Classic, seed);
    rules::MatchTraceRecorder trace(4, Varient::Classic);
    simulator.PlayMatch(&trace);
    const auto& match = trace.lastMatch();
    const auto& hand = match["hands"][0];
    // A deal that gives the card to another seat proves nothing here, so the next seed is tried.
    // The first fitting deal decides the test, and running out of seeds is a failure, not a silent
    // pass.
    if (std::find(hand.begin(), hand.end(), "K-14") == hand.end()) continue;
    EXPECT_EQ(match["plays"][0], nlohmann::ordered_json::array({0, "K-14"}));
    // Each play is a pair of seat and card. The turn passes to the next higher seat, so seat 1
    // answers seat 0.
    EXPECT_EQ(match["plays"][1][0], 1);
    return;
  }
  FAIL() << "no seed dealt the ace of spades to the human";
}

TEST(SimulatorKnownAnswer, SeedGivesAKnownDealAndMatch) {
  // Recorded once; a change here means every seeded match the players see changed.
  platform::Random random(2024);
  auto deck = rules::FreshDeckOrder();
  rules::Shuffle(deck, random);
  MatchState state;
  rules::Deal(state, std::vector<int32_t>{13, 13, 13, 13}, deck);
  // The names are compared in hand order, so this pins the sorting too: suits S, F, L, K, and
  // rising ranks within a suit.
  EXPECT_EQ(rules::testing::NamesOf(state.hand(0)), (rules::testing::Names{"S-3", "S-4", "S-7", "S-12", "S-13", "F-5", "F-7", "F-13", "L-8", "K-3", "K-4", "K-10", "K-12"}));
  EXPECT_EQ(state.First_Turn, 2);

  rules::Simulator simulator(4, Varient::Classic, 42);
  rules::MatchTraceRecorder trace(4, Varient::Classic);
  const auto result = simulator.PlayMatch(&trace);
  // Match 0 of seed 42, drawn from its own stream (see MatchStreamSeed).
  EXPECT_EQ(result.plays, 79);
  EXPECT_EQ(result.tricks, 30);
  EXPECT_EQ(result.pickups, 17);
  // The order of finish is compared as compact JSON text: seat 2 first, seat 3 second, and the
  // losing seat 0 last.
  EXPECT_EQ(trace.lastMatch()["finish"].dump(), "[2,3,0]");
}

// FNV-1a over the trace lines of the first 60 matches of a table.
uint64_t TraceDigest(int32_t seats, Varient mode, uint64_t seed) {
  rules::Simulator simulator(seats, mode, seed);
  rules::MatchTraceRecorder trace(seats, mode);
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 60; ++i) {
    simulator.PlayMatch(&trace);
    // The cast keeps a byte above 127 from being sign-extended into the upper bits where char is
    // signed. The unsigned multiplication is meant to wrap at 64 bits.
    for (const char c : trace.lastMatch().dump() + "\n") hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
  }
  return hash;
}

TEST(SimulatorKnownAnswer, EveryTableReplaysItsTracedMatchesPlayByPlay) {
  // Recorded once: every play of 60 matches per table. A change in the hot
  // path that changes any play, trick or finish shows here.
  const std::array<std::array<uint64_t, 4>, kVarientCount> expected = {{
      {0xed7394462746bbc1ULL, 0x81f00b749d1c525eULL, 0x20fdbf70f269b0b5ULL, 0x2f902f26fa0eb0cfULL},
      {0x6578410a3d92daa9ULL, 0xffc15f8fe1343aa5ULL, 0xa00e4a7d8129711dULL, 0x062278dfc98d7011ULL},
      {0xd212dd41fef3b2b9ULL, 0xdb5408cec280cd25ULL, 0x22251ffc4fac5755ULL, 0x8ceda1ff4c6979e8ULL},
  }};
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      const uint64_t digest = TraceDigest(seats, static_cast<Varient>(m), 2026);
      // Rows follow the mode and columns the seat count, so three seats use column 0. On a
      // mismatch the message prints the new digest in hex, in the form the table uses.
      EXPECT_EQ(digest, expected[static_cast<size_t>(m)][static_cast<size_t>(seats - rules::kMinSeats)])
          << VarientName(static_cast<Varient>(m)) << " " << seats << " seats: 0x" << std::hex << digest;
    }
  }
}

// FNV-1a over every throw (seat, card), every resolved trick (winner, picked
// up) and every finishing order, without the trace's text, so many matches fit.
class PlayDigest : public rules::SimObserver {
 public:
  void onThrow(const MatchState& before, int32_t seat, const CARD& card) override {
    mix(seat);
    mix(before.indexOf(card));
  }
  void onTrickResolved(const MatchState&, const rules::TrickOutcome& outcome) override {
    mix(outcome.winner);
    mix(outcome.pickedUp ? 1 : 0);
  }
  // The hash is not reset here, so one PlayDigest stands for all matches it watched and each table
  // needs a fresh one.
  void onMatchEnd(const MatchState& finished, const rules::MatchResult& result) override {
    for (const int32_t seat : finished.WinnerData) mix(seat);
    mix(result.loser.value_or(-1));
  }
  uint64_t hash = 0xcbf29ce484222325ULL;

 private:
  // Adding one maps "no loser" (-1) to 0 and seat 0 to 1, so the two stay distinct. A zero still
  // changes the hash through the multiplication. Whole 32-bit values are mixed in, not single
  // bytes, so the result differs from a bytewise FNV-1a of the same numbers.
  void mix(int32_t value) { hash = (hash ^ static_cast<uint32_t>(value + 1)) * 0x100000001b3ULL; }
};

TEST(SimulatorKnownAnswer, ManySeedsOnEveryTableReplayPlayByPlay) {
  // Recorded once: 400 matches for each of three seeds on every table (every
  // throw, trick and finishing order, and the summed plays and pick-ups), in
  // table order Classic 3..6 seats, Challenging, Pro. Any change to how hands,
  // tricks or the robots are computed that changes one play shows here.
  struct Pinned {
    uint64_t digest;
    int64_t plays, pickups;
  };
  const std::array<Pinned, 36> expected = {{
      {0x1ed994f0060ee95aULL, 24778, 3896},
      {0xe856c4df320665fcULL, 24404, 3776},
      {0x109a57c8153014d3ULL, 24242, 3636},
      {0x6e65bfa4602f7a7aULL, 26507, 4915},
      {0x80e528def728681aULL, 26500, 4947},
      {0x5df5d6ab64abbb88ULL, 26459, 4855},
      {0xef8dbe95a6765278ULL, 27999, 5759},
      {0xdc7b3200fea3fd2eULL, 27973, 5711},
      {0x4bfc0560a5305f9fULL, 27869, 5636},
      {0x825c0a349f12d169ULL, 30078, 6837},
      {0xf3007a3d73e051a8ULL, 29567, 6705},
      {0x540ee4f92204cba6ULL, 29184, 6527},
      {0xaa32fefd086d4bdaULL, 24939, 3885},
      {0xf5b895f371bfac65ULL, 25109, 3872},
      {0x744ba21e5bf5a288ULL, 24839, 3778},
      {0x9ad03da785e9bf8fULL, 29274, 5553},
      {0x6fef0737eed409f8ULL, 28978, 5471},
      {0xa55f70d5a60a4230ULL, 28488, 5303},
      {0x868bfc89f376559cULL, 31001, 6556},
      {0xb97e9fae57554a03ULL, 31465, 6636},
      {0x8ed3383b0b423200ULL, 31039, 6427},
      {0x4a9aab93f3088bdcULL, 35478, 8058},
      {0x8f4a01c1a87009dfULL, 35637, 8089},
      {0xf4f1d0a6bd1c8798ULL, 35429, 7982},
      {0x920d8c43808a5650ULL, 23731, 3616},
      {0x800b1b0f480564d1ULL, 23622, 3535},
      {0xac3d03a20e03169ULL, 23609, 3529},
      {0x19b2f1f8b90da452ULL, 28139, 5235},
      {0x3dcbe91ea79e6bdbULL, 28342, 5312},
      {0x61c2c34426620ff9ULL, 27981, 5194},
      {0xaad1201debab0b46ULL, 32951, 6929},
      {0x24bd5c1452935e1dULL, 32772, 6861},
      {0x306a247f52af9504ULL, 32372, 6718},
      {0xd4e1a4e8c510bbc5ULL, 36834, 8381},
      {0x51af16ef37c7bafeULL, 36876, 8336},
      {0x69d841d0540c8ca4ULL, 36707, 8324},
  }};
  const std::array<uint64_t, 3> seeds = {1, 77, 20261224};
  // Advances once per seed, so the nesting of the loops must match the order of the table. Pro
  // with 4 seats and seed 77 is row 2*12 + 1*3 + 1 = 28, the one with 28342 plays.
  size_t row = 0;
  for (int32_t m = 0; m < kVarientCount; ++m) {
    for (int32_t seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
      for (const uint64_t seed : seeds) {
        rules::Simulator simulator(seats, static_cast<Varient>(m), seed);
        PlayDigest digest;
        simulator.PlayMatches(400, &digest);
        const Pinned& want = expected[row++];
        const std::string table = std::string(VarientName(static_cast<Varient>(m))) + " " + std::to_string(seats) +
                                  " seats, seed " + std::to_string(seed);
        EXPECT_EQ(digest.hash, want.digest) << table << ": 0x" << std::hex << digest.hash;
        EXPECT_EQ(simulator.stats().plays, want.plays) << table;
        EXPECT_EQ(simulator.stats().pickups, want.pickups) << table;
      }
    }
  }
}

// Two simulators with the same seed must agree in their statistics. The third, with another seed,
// guards against a seed that is ignored, which would make the equal pair meaningless.
TEST(SimulatorKnownAnswer, SameSeedSameStatistics) {
  rules::Simulator a(5, Varient::Pro, 9), b(5, Varient::Pro, 9), c(5, Varient::Pro, 10);
  a.PlayMatches(300);
  b.PlayMatches(300);
  c.PlayMatches(300);
  EXPECT_EQ(a.stats().plays, b.stats().plays);
  EXPECT_EQ(a.stats().first, b.stats().first);
  EXPECT_EQ(a.stats().last, b.stats().last);
  EXPECT_NE(a.stats().plays, c.stats().plays);
}

TEST(SimTrace, OneObjectPerMatchWithTheFields) {
  rules::Simulator simulator(3, Varient::Challenging, 5);
  rules::MatchTraceRecorder trace(3, Varient::Challenging);
  const auto result = simulator.PlayMatch(&trace);
  const auto& match = trace.lastMatch();
  std::vector<std::string> keys;
  for (const auto& item : match.items()) keys.push_back(item.key());
  // The JSON type keeps insertion order, so this checks the order of the fields as well as their
  // names.
  EXPECT_EQ(keys, (std::vector<std::string>{"seats", "mode", "hands", "plays", "tricks", "finish", "loser"}));
  EXPECT_EQ(match["seats"], 3);
  EXPECT_EQ(match["mode"], "Challenging");
  // With three players the 52 cards do not divide evenly: 20 for seat 0 and 16 for seat 1 leave 16
  // for seat 2.
  EXPECT_EQ(match["hands"][0].size(), 20u);
  EXPECT_EQ(match["hands"][1].size(), 16u);
  EXPECT_EQ(match["plays"].size(), static_cast<size_t>(result.plays));
  EXPECT_EQ(match["tricks"].size(), static_cast<size_t>(result.tricks));
  EXPECT_EQ(match["plays"][0][1], "K-14");
  // The simulator's state still holds the finished match after PlayMatch returns, so the trace can
  // be compared with it directly.
  EXPECT_EQ(match["finish"], nlohmann::ordered_json(simulator.state().WinnerData));
  if (result.loser) {
    EXPECT_EQ(match["loser"], *result.loser);
  } else {
    EXPECT_TRUE(match["loser"].is_null());
  }
}

}  // namespace
