// The robot levels: what a seat knows, the Expert reading nothing else, its
// choices replaying under a seed, and every level keeping to the rules.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "cards/expert_robot.h"
#include "cards/match_review.h"
#include "cards/playout_policy.h"
#include "cards/robot_players.h"
#include "cards/seat_knowledge.h"
#include "cards/sim_threads.h"
#include "cards/sim_trace.h"
#include "cards/simulator.h"
#include "platform/random.h"
#include "rules_fixture.h"

namespace {

using rules::CardBit;
using rules::CardSet;
using rules::MatchState;
using rules::testing::MakeState;
using rules::testing::Play;

// A small search, so a sanitizer build plays whole matches quickly.
constexpr rules::ExpertBudget kSmallBudget{60, 4, 20, 1.0};

CardSet SetOf(MatchState& state, const std::vector<std::string>& names) {
  CardSet set = 0;
  for (const auto& name : names) set |= CardBit(state.indexOf(state.card(name)));
  return set;
}

TEST(TableRecord, KnowsPickUpsDiscardsAndVoids) {
  MatchState state = MakeState({{"S-3", "F-2"}, {"S-9", "L-4"}, {"L-7", "K-2"}, {"S-5", "S-6", "F-9"}});
  rules::TableRecord record;
  const auto play = [&](int32_t seat, const char* name) {
    record.onThrow(state, seat, state.card(name));
    Play(state, seat, name);
  };
  // Seat 2 cannot follow diamonds: a Thola; seat 1 (S-9) picks the trick up.
  play(0, "S-3");
  play(1, "S-9");
  play(2, "L-7");
  auto outcome = rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  record.onTrickResolved(state, outcome);
  rules::ClearTrick(state);
  EXPECT_EQ(outcome.winner, 1);
  EXPECT_EQ(record.known[1], SetOf(state, {"S-3", "S-9", "L-7"}));
  EXPECT_EQ(record.voids[2], 1u << S);
  EXPECT_EQ(record.voids[1], 0u);
  EXPECT_EQ(record.gone, 0u);

  // Seat 1 leads a known card: it is no longer known in its hand. All follow: discarded.
  play(1, "L-7");
  play(2, "K-2");  // a Thola on hearts: seat 2 holds no heart it has not shown
  outcome = rules::ResolveTrick(state, rules::GetHandWinnerIndex(state));
  record.onTrickResolved(state, outcome);
  rules::ClearTrick(state);
  EXPECT_EQ(record.known[1], SetOf(state, {"S-3", "S-9", "L-7", "K-2"}));
  EXPECT_EQ(record.voids[2], (1u << S) | (1u << L));

  rules::TableRecord discards;
  MatchState plain = MakeState({{"S-3"}, {"S-9"}, {"S-5"}});
  for (const auto& [seat, name] : std::vector<std::pair<int32_t, const char*>>{{0, "S-3"}, {1, "S-9"}, {2, "S-5"}}) {
    discards.onThrow(plain, seat, plain.card(name));
    Play(plain, seat, name);
  }
  discards.onTrickResolved(plain, rules::ResolveTrick(plain, 1));
  EXPECT_EQ(discards.gone, SetOf(plain, {"S-3", "S-9", "S-5"}));
  EXPECT_EQ(discards.known[1], 0u);
}

// At every throw of a match, deals drawn from the thrower's knowledge.
class DealChecker : public rules::SimObserver {
 public:
  explicit DealChecker(const rules::Simulator& simulator) : simulator_(simulator) {}
  void onThrow(const MatchState& before, int32_t seat, const CARD&) override {
    const auto& record = simulator_.robots().record();
    const auto knowledge = simulator_.robots().knowledge(before, seat);
    rules::Deal(knowledge, random_, dealt_);
    ASSERT_EQ(dealt_.hand(seat).bits(), before.hand(seat).bits());
    CardSet all = 0;
    for (int32_t s = 0; s < before.numOfPlayer(); ++s) {
      const CardSet hand = dealt_.hand(s).bits();
      EXPECT_EQ(dealt_.hand(s).size(), before.hand(s).size()) << "seat " << s;
      EXPECT_EQ(hand & record.known[static_cast<size_t>(s)], record.known[static_cast<size_t>(s)])
          << "a picked-up card stays where it went";
      const CardSet ruledOut = record.ruledOut[static_cast<size_t>(s)];
      EXPECT_EQ(hand & knowledge.unseen() & ruledOut, 0u) << "an unseen card seat " << s << " showed it lacks";
      // The real table agrees: the record never rules out a card the seat holds unseen.
      EXPECT_EQ(before.hand(s).bits() & ~record.known[static_cast<size_t>(s)] & ruledOut, 0u) << "seat " << s;
      for (int32_t suit = 0; suit < rules::kSuitCount; ++suit) {
        if ((record.voids[static_cast<size_t>(s)] >> suit & 1) == 0) continue;
        EXPECT_EQ(ruledOut & rules::SuitMask(static_cast<CardType>(suit)), rules::SuitMask(static_cast<CardType>(suit)));
      }
      EXPECT_EQ(all & hand, 0u);
      all |= hand;
    }
    EXPECT_EQ(all | record.gone | [&] {
      CardSet trick = 0;
      for (const CARD* card : before.trickCards) trick |= CardBit(before.indexOf(*card));
      return trick;
    }(), (CardSet{1} << rules::kDeckSize) - 1);
    EXPECT_EQ(dealt_.trickCards.size(), before.trickCards.size());
    EXPECT_EQ(dealt_.isThola, before.isThola);
    ++checked_;
  }
  int64_t checked() const { return checked_; }
  int64_t ruledOut() const { return ruledOut_; }
  void onMatchEnd(const MatchState&, const rules::MatchResult&) override {
    for (const CardSet out : simulator_.robots().record().ruledOut) ruledOut_ += rules::CardCount(out);
  }

 private:
  const rules::Simulator& simulator_;
  int64_t ruledOut_ = 0;
  platform::Random random_{3};
  MatchState dealt_;
  int64_t checked_ = 0;
};

TEST(SeatKnowledge, DealsAgreeWithWhatTheSeatKnows) {
  for (const int32_t seats : {3, 6}) {
    std::vector<RobotLevel> levels(static_cast<size_t>(seats), RobotLevel::Classic);
    levels[1] = RobotLevel::Easy;  // a table that keeps its record, cheaply
    rules::Simulator simulator(seats, Varient::Pro, 40, levels);
    DealChecker checker(simulator);
    simulator.PlayMatches(5, &checker);
    EXPECT_GT(checker.checked(), 100);
    EXPECT_GT(checker.ruledOut(), 5 * 52) << "the Classic seats' throws rule cards out";
  }
}

TEST(ExpertRobot, EndingChips) {
  // Four seats, a boot: first 2.6 boots back, second 1.4, others nothing.
  MatchState finished(4);
  finished.WinnerData = {2, 0, 3};
  EXPECT_NEAR(rules::EndingChips(finished, 2, 3, 1.0), 1.6, 1e-12);
  EXPECT_NEAR(rules::EndingChips(finished, 0, 3, 1.0), 0.4, 1e-12);
  EXPECT_NEAR(rules::EndingChips(finished, 1, 3, 1.0), -1.0, 1e-12);
  EXPECT_NEAR(rules::EndingChips(finished, 3, 3, 0.5), -1.5, 1e-12);
  MatchState three(3);
  three.WinnerData = {1, 2, 0};
  bool paid = true;
  EXPECT_NEAR(rules::EndingChips(three, 2, 0, 1.0, &paid), -1.0, 1e-12);
  EXPECT_FALSE(paid) << "the second of three is not paid";
}

TEST(ExpertRobot, ItsOwnPlayoutChoice) {
  struct Case {
    const char* name;
    rules::testing::Names hand;                            // seat 1
    std::vector<std::pair<int32_t, std::string>> trick;    // throws before seat 1's
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"leads the lowest of its longest suit", {"S-9", "F-3", "F-8", "F-12", "K-2"}, {}, "F-3"},
      {"ducks under the high card", {"S-3", "S-9", "S-12"}, {{0, "S-10"}}, "S-9"},
      {"the last to throw dumps its highest", {"S-11", "S-13"}, {{2, "S-5"}, {3, "S-10"}, {0, "S-2"}}, "S-13"},
      {"must beat with others to come: its lowest", {"S-11", "S-13"}, {{0, "S-10"}}, "S-11"},
      {"a Thola from the suit held fewest", {"F-2", "F-5", "K-11"}, {{0, "S-6"}}, "K-11"},
  };
  for (const auto& c : cases) {
    std::vector<rules::testing::Names> hands = {{"L-2"}, c.hand, {"L-3"}, {"L-4"}};
    for (const auto& [seat, card] : c.trick) hands[static_cast<size_t>(seat)].push_back(card);
    MatchState state = MakeState(hands);
    for (const auto& [seat, card] : c.trick) Play(state, seat, card);
    const CARD* card = rules::ShrewdChoice(state, 1);
    ASSERT_NE(card, nullptr) << c.name;
    EXPECT_EQ(card->card_name, c.expected) << c.name;
  }
}

TEST(MatchReview, JudgesAThrowAgainstTheExpertsCard) {
  MatchState state;
  const auto index = [&](const char* name) { return state.indexOf(state.card(name)); };
  rules::Estimates estimates;
  // Candidates S-6, S-9 and F-2; the Expert's best is S-9.
  const std::vector<std::pair<const char*, double>> cards = {{"S-6", 0.30}, {"S-9", 0.55}, {"F-2", 0.40}};
  for (const auto& [name, paid] : cards) {
    estimates.cards[static_cast<size_t>(estimates.count++)] = {index(name), paid * 2 - 1, paid, 40};
  }
  estimates.best = 1;
  EXPECT_FALSE(rules::Judge(estimates, index("S-9"), 3)) << "the Expert's own card";
  const auto low = rules::Judge(estimates, index("S-6"), 3);
  ASSERT_TRUE(low);
  EXPECT_EQ(low->played, index("S-6"));
  EXPECT_EQ(low->better, index("S-9"));
  EXPECT_NEAR(low->paidChange, -0.25, 1e-12);
  const auto club = rules::Judge(estimates, index("F-2"), 5);
  ASSERT_TRUE(club);
  rules::Estimates forced;
  forced.cards[0].card = index("S-4");
  forced.count = 1;
  forced.best = 0;
  EXPECT_FALSE(rules::Judge(forced, index("S-4"), 1)) << "no choice, no mistake";

  rules::MatchReview review;
  review.add(*club);
  review.add(*low);
  ASSERT_EQ(review.entries().size(), 2u);
  EXPECT_EQ(review.entries()[0].trick, 3) << "worst first";
  EXPECT_EQ(review.entries()[1].trick, 5);
}

// The other seats' unseen cards, shuffled among them suit by suit: every
// hand keeps its size, its picked-up cards and the suits it showed it lacks,
// so the table's history is the same.
// What is unseen is worked out here from the record, not asked of the code under test.
MatchState OtherDeal(const MatchState& state, const rules::TableRecord& record, int32_t seat, platform::Random& random) {
  MatchState other = state;
  for (int pass = 0; pass < 40; ++pass) {
    const int32_t a = random.intRange(0, state.numOfPlayer());
    const int32_t b = random.intRange(0, state.numOfPlayer());
    if (a == b || a == seat || b == seat) continue;
    const CardType suit = static_cast<CardType>(random.intRange(0, 4));
    const CardSet fromA = other.hand(a).bits() & ~record.known[static_cast<size_t>(a)] & rules::SuitMask(suit);
    const CardSet fromB = other.hand(b).bits() & ~record.known[static_cast<size_t>(b)] & rules::SuitMask(suit);
    if (fromA == 0 || fromB == 0) continue;
    CARD* cardA = other.hand(a).cardAt(std::countr_zero(fromA));
    CARD* cardB = other.hand(b).cardAt(63 - std::countl_zero(fromB));
    other.hand(a).erase(cardA);
    other.hand(b).erase(cardB);
    other.hand(a).push_back(cardB);
    other.hand(b).push_back(cardA);
  }
  return other;
}

// At each Expert decision, asks the same question of a table whose other
// hands were dealt differently with the same history.
class OtherDealsAsk : public rules::SimObserver {
 public:
  OtherDealsAsk(const rules::Simulator& simulator, int32_t expert) : simulator_(simulator), expert_(expert) {}
  void onThrow(const MatchState& before, int32_t seat, const CARD&) override {
    if (seat != expert_ || simulator_.robots().expert().lastPlayouts() == 0) return;
    for (int trial = 0; trial < 2; ++trial) {
      const MatchState other = OtherDeal(before, simulator_.robots().record(), seat, shuffle_);
      for (int32_t s = 0; s < before.numOfPlayer(); ++s) differed_ += other.hand(s).bits() != before.hand(s).bits();
      rules::ExpertRobot robot(kSmallBudget), again(kSmallBudget);
      platform::Random a(99), b(99);
      const auto& record = simulator_.robots().record();
      const auto asked = robot.estimate(rules::SeatKnowledge::Of(before, record, seat), a);
      const auto askedOther = again.estimate(rules::SeatKnowledge::Of(other, record, seat), b);
      ASSERT_EQ(asked.count, askedOther.count);
      EXPECT_EQ(asked.best, askedOther.best) << "the Expert's choice changed with cards it cannot see";
      // Not only the choice: every estimate is the same, so nothing unseen entered the search.
      for (int32_t c = 0; c < asked.count; ++c) {
        EXPECT_EQ(asked.cards[static_cast<size_t>(c)].card, askedOther.cards[static_cast<size_t>(c)].card);
        EXPECT_EQ(asked.cards[static_cast<size_t>(c)].meanChips, askedOther.cards[static_cast<size_t>(c)].meanChips);
      }
      ++asks_;
    }
  }
  int64_t asks() const { return asks_; }
  int64_t differed() const { return differed_; }

 private:
  const rules::Simulator& simulator_;
  int32_t expert_;
  platform::Random shuffle_{5};
  int64_t asks_ = 0;
  int64_t differed_ = 0;
};

TEST(ExpertRobot, ChoosesTheSameWhateverTheUnseenCards) {
  rules::Simulator simulator(4, Varient::Classic, 11,
                             {RobotLevel::Classic, RobotLevel::Expert, RobotLevel::Classic, RobotLevel::Classic},
                             kSmallBudget);
  OtherDealsAsk ask(simulator, 1);
  simulator.PlayMatches(3, &ask);
  EXPECT_GT(ask.asks(), 10);
  EXPECT_GT(ask.differed(), ask.asks()) << "the other deals must really differ";
}

// At each Expert decision, the search that stops playing out the cards
// clearly behind against the one that gives every card the whole budget,
// from the same generator (so the same deals).
class CutOffAsk : public rules::SimObserver {
 public:
  static constexpr rules::ExpertBudget kBudget{240, 12, 120, 1.0};
  CutOffAsk(const rules::Simulator& simulator, int32_t expert) : simulator_(simulator), expert_(expert) {}
  void onThrow(const MatchState& before, int32_t seat, const CARD&) override {
    if (seat != expert_ || simulator_.robots().expert().lastPlayouts() == 0) return;
    rules::ExpertBudget whole = kBudget;
    whole.stopEarly = false;
    rules::ExpertRobot cut(kBudget), full(whole);
    platform::Random a(7), b(7);
    const auto known = rules::SeatKnowledge::Of(before, simulator_.robots().record(), seat);
    const auto early = cut.estimate(known, a);
    const auto all = full.estimate(known, b);
    ++asks_;
    same_ += early.cards[static_cast<size_t>(early.best)].card == all.cards[static_cast<size_t>(all.best)].card;
    playoutsCut_ += early.playouts;
    playoutsAll_ += all.playouts;
  }
  int64_t asks_ = 0, same_ = 0, playoutsCut_ = 0, playoutsAll_ = 0;

 private:
  const rules::Simulator& simulator_;
  int32_t expert_;
};

TEST(ExpertRobot, PlaysOutNoFurtherOnlyTheCardsClearlyBehind) {
  rules::Simulator simulator(4, Varient::Classic, 12,
                             {RobotLevel::Classic, RobotLevel::Expert, RobotLevel::Classic, RobotLevel::Classic},
                             CutOffAsk::kBudget);
  CutOffAsk ask(simulator, 1);
  simulator.PlayMatches(4, &ask);
  ASSERT_GT(ask.asks_, 20);
  EXPECT_GE(ask.same_ * 100, ask.asks_ * 97) << "the cut-off changed the choice " << ask.asks_ - ask.same_ << " times";
  EXPECT_LT(ask.playoutsCut_ * 10, ask.playoutsAll_ * 9) << "the cut-off saved nothing";
}

TEST(RobotLevels, EveryLevelReplaysUnderItsSeedOnAnyThreadCount) {
  const rules::SimRun run{4, Varient::Challenging, 3, 10,
                          {RobotLevel::Expert, RobotLevel::Easy, RobotLevel::Classic, RobotLevel::Expert},
                          kSmallBudget};
  std::vector<std::string> one, three;
  const auto stats1 = rules::PlayMatchesOnThreads(run, 1, [&](std::string_view l) { one.emplace_back(l); }, 4);
  const auto stats3 = rules::PlayMatchesOnThreads(run, 3, [&](std::string_view l) { three.emplace_back(l); }, 4);
  ASSERT_EQ(one.size(), 10u);
  EXPECT_EQ(one, three);
  EXPECT_EQ(stats1.chips, stats3.chips);
  EXPECT_EQ(stats1.paid, stats3.paid);
  EXPECT_GT(stats1.expertTimes.count(), 0);

  // And not the Classic table's matches: the levels change the play.
  const rules::SimRun classic{4, Varient::Challenging, 3, 10};
  std::vector<std::string> plain;
  rules::PlayMatchesOnThreads(classic, 1, [&](std::string_view l) { plain.emplace_back(l); }, 4);
  EXPECT_NE(plain, one);
}

TEST(RobotLevels, ChipsAddUpToThePotLessWhatThreeSeatsLeaveUnpaid) {
  for (const int32_t seats : {3, 5}) {
    std::vector<RobotLevel> levels(static_cast<size_t>(seats), RobotLevel::Easy);
    levels[1] = RobotLevel::Expert;
    rules::Simulator simulator(seats, Varient::Pro, 8, levels, kSmallBudget);
    simulator.PlayMatches(6);
    const auto& stats = simulator.stats();
    int64_t sum = 0;
    for (int32_t seat = 0; seat < seats; ++seat) sum += stats.chips[static_cast<size_t>(seat)];
    // Every boot comes back as payouts, except at three seats, where one boot a match is paid to nobody.
    EXPECT_EQ(sum, seats == 3 ? -rules::kSimBoot * stats.matches : 0) << seats << " seats";
  }
}

}  // namespace
