/*
 * Checks the card basics that the rules build on: parsing names, the canonical order of the 52
 * cards, hand sorting, seeded shuffling and variant names. Cards are made from names such as
 * "K-14" and compared by name or by index, so a failure reads in the same terms as the tables. The
 * shuffle tests use fixed seeds, which makes their results repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/hand_sort.h"
#include "cards/shuffle.h"
#include "cards/varient.h"
#include "platform/random.h"

namespace {

TEST(CardParsing, NamesGiveSuitAndValue) {
  struct Case {
    std::string name;
    CardType suit;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"F-10", F, 10}, {"K-14", K, 14}, {"L-2", L, 2}, {"S-13", S, 13}, {"F-7", F, 7},
      // Bad names never stop the game: the value falls back to 0 (no card).
      {"K-", K, 0}, {"S-x", S, 0}, {"", L, 0}, {"L-9z", L, 0},
  };
  for (const auto& c : cases) {
    // A new card for each case, so a value left from the previous name cannot hide a failed parse.
    CARD card;
    card.setCardDetail(c.name);
    EXPECT_EQ(card.card_name, c.name);
    EXPECT_EQ(card.card_type, c.suit) << c.name;
    EXPECT_EQ(card.card_value, c.value) << c.name;
  }
}

TEST(CardParsing, NewCardIsNoCard) {
  const CARD card;
  EXPECT_EQ(card.card_value, 0);
  EXPECT_EQ(card.card_type, F);
  EXPECT_TRUE(card.card_name.empty());
  EXPECT_EQ(card._deckindex, -1);
  EXPECT_FALSE(card.isHigh);
  EXPECT_EQ(card.card_sprite, nullptr);
}

// Position in the list, suit with value, and name must all give the same index, since each can
// stand for a card. Lookup by name is exact: a value past 14 or a lower-case suit finds nothing.
TEST(CardNames, CanonicalOrderRoundTrips) {
  const auto& names = rules::CardNames();
  std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), 52u);
  for (int32_t i = 0; i < rules::kDeckSize; ++i) {
    CARD card;
    card.setCardDetail(names[static_cast<size_t>(i)]);
    EXPECT_EQ(rules::CardIndex(card.card_type, card.card_value), i);
    EXPECT_EQ(rules::CardIndexOf(names[static_cast<size_t>(i)]), i);
  }
  EXPECT_EQ(names[static_cast<size_t>(rules::kOpeningCardIndex)], "K-14");
  EXPECT_EQ(rules::CardIndexOf("K-15"), std::nullopt);
  EXPECT_EQ(rules::CardIndexOf("k-14"), std::nullopt);
}

std::vector<std::string> SortNames(const std::vector<std::string>& names) {
  // Sized once before any address is taken; growing it later would move the cards and leave the
  // list's pointers dangling.
  std::vector<CARD> cards(names.size());
  std::vector<CARD*> list;
  for (size_t i = 0; i < names.size(); ++i) {
    cards[i].setCardDetail(names[i]);
    list.push_back(&cards[i]);
  }
  std::vector<CARD*>& sorted = SortCardList1(list);
  // The sort works in place and returns the list it was given, not a copy.
  EXPECT_EQ(&sorted, &list);
  std::vector<std::string> out;
  for (const CARD* card : list) out.push_back(card->card_name);
  return out;
}

// Suits run S, F, L, K, and values rise as numbers within a suit. Comparing names as text would
// put S-10 before S-9 and fail the last case.
TEST(HandSort, SuitsThenValues) {
  struct Case {
    std::vector<std::string> hand, sorted;
  };
  const std::vector<Case> cases = {
      {{"K-3", "S-14", "K-2", "F-9", "S-5"}, {"S-5", "S-14", "F-9", "K-2", "K-3"}},
      {{}, {}},
      {{"L-7"}, {"L-7"}},
      {{"K-14", "L-14", "F-14", "S-14"}, {"S-14", "F-14", "L-14", "K-14"}},
      {{"S-10", "S-9", "S-2", "S-14", "S-11"}, {"S-2", "S-9", "S-10", "S-11", "S-14"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SortNames(c.hand), c.sorted);
}

TEST(HandSort, ViewsSortByTheirCard) {
  // A stand-in for the hand's card views: owned, move-only, pointing at a card.
  struct View {
    CARD* card;
  };
  std::vector<CARD> cards(4);
  const std::vector<std::string> names = {"L-3", "S-12", "L-2", "K-4"};
  std::vector<std::unique_ptr<View>> views;
  for (size_t i = 0; i < names.size(); ++i) {
    cards[i].setCardDetail(names[i]);
    views.push_back(std::make_unique<View>(View{&cards[i]}));
  }
  // The explicit return type makes the key a reference to the card; a deduced one would copy the
  // card at each call. The views are move-only, so the sort has to move them.
  rules::SortCardListBy(views, [](const std::unique_ptr<View>& v) -> const CARD& { return *v->card; });
  std::vector<std::string> order;
  for (const auto& v : views) order.push_back(v->card->card_name);
  EXPECT_EQ(order, (std::vector<std::string>{"S-12", "L-2", "L-3", "K-4"}));
}

TEST(Shuffle, EmptyAndSingleStayPut) {
  platform::Random random(7);
  std::vector<int> none;
  rules::Shuffle(none, random);
  EXPECT_TRUE(none.empty());
  std::vector<int> one = {42};
  rules::Shuffle(one, random);
  EXPECT_EQ(one, std::vector<int>{42});
}

TEST(Shuffle, OneSeedGivesTheSameOrderEverywhere) {
  // Recorded once: a change here reorders every seeded deck, roster and hand-size draw.
  std::vector<int> items(10);
  std::iota(items.begin(), items.end(), 0);
  platform::Random random(99);
  // The span only refers to the vector's elements, so shuffling through it reorders items itself.
  rules::Shuffle(std::span(items), random);
  EXPECT_EQ(items, (std::vector<int>{3, 6, 5, 8, 0, 1, 7, 2, 9, 4}));
}

TEST(Shuffle, EveryPermutationOfThreeAboutEquallyLikely) {
  platform::Random random(12345);
  std::map<std::vector<int>, int> seen;
  constexpr int kRounds = 60000;
  for (int round = 0; round < kRounds; ++round) {
    std::array<int, 3> items = {0, 1, 2};
    rules::Shuffle(items, random);
    ++seen[{items.begin(), items.end()}];
  }
  ASSERT_EQ(seen.size(), 6u);
  // 60000 rounds over 6 orders expect 10000 each, and a tenth of that is allowed either way: 9000
  // to 11000.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRounds / 6, kRounds / 6 / 10);
}

TEST(Varient, NamesRoundTrip) {
  EXPECT_EQ(VarientName(Varient::Classic), "Classic");
  EXPECT_EQ(VarientName(Varient::Challenging), "Challenging");
  EXPECT_EQ(VarientName(Varient::Pro), "Pro");
  EXPECT_EQ(VarientFromName("Pro"), Varient::Pro);
  EXPECT_EQ(VarientFromName("pro"), std::nullopt);
  // A value outside the enum falls back to "Classic", while an unknown name gives no variant at
  // all.
  EXPECT_EQ(VarientName(static_cast<Varient>(9)), "Classic");
}

}  // namespace
