// Hi-Lo's plain rules: the typed stake, the payout in 64 bits, the draw range
// and which call is right.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/random.h"
#include "progression/hilo_rules.h"

namespace {

// Checks the betting rules as plain functions, with no game state between them. Typed text is
// filtered to at most twelve digits, then parsed into a stake or into no value at all, and the
// stake is multiplied for the payout. The twelve digit limit keeps ordinary payouts far below the
// 64-bit maximum, and the payout still saturates for larger input. Only the draw test needs a
// random source, which is seeded so that each run sees the same sequence.
TEST(HiLoRules, StakeTextIsDigitsOnlyAtMostTwelveAndAboveZero) {
  struct Case {
    const char* text;
    std::optional<int64_t> stake;
  } cases[] = {
      {"1000", 1000},
      {"0001", 1},
      {"999999999999", 999999999999},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"000", std::nullopt},
      {"-5", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"1e3", std::nullopt},
      {"1000000000000", std::nullopt},        // 13 digits
      {"99999999999999999999", std::nullopt},  // would overflow 64 bits
  };
  for (const auto& c : cases) EXPECT_EQ(hilo::ParseStake(c.text), c.stake) << '"' << c.text << '"';
}

TEST(HiLoRules, TypedTextKeepsItsFirstTwelveDigits) {
  EXPECT_EQ(hilo::DigitsOnly("12ab34"), "1234");
  EXPECT_EQ(hilo::DigitsOnly("-5.0"), "50");
  EXPECT_EQ(hilo::DigitsOnly("12345678901234567"), "123456789012");
  EXPECT_EQ(hilo::DigitsOnly("chips"), "");
}

TEST(HiLoRules, PayoutIsFiveTimesTheStakeAndNeverWraps) {
  EXPECT_EQ(hilo::Payout(1000, 5), 5000);
  EXPECT_EQ(hilo::Payout(999999999999, 5), 4999999999995);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // Half the maximum times five does not fit in 64 bits, so the result stays at the maximum
  // instead of turning negative.
  EXPECT_EQ(hilo::Payout(kMax / 2, 5), kMax);
}

// The call describes the shown card against the next one: with 8 on show, high is right for a 7
// and wrong for a 9.
TEST(HiLoRules, HighIsRightWhenTheNextCardIsLower) {
  struct Case {
    bool high;
    int32_t shown, next;
    bool right;
  } cases[] = {
      {true, 14, 2, true},  {true, 14, 13, true}, {false, 14, 13, false},  // ace on show: high always wins
      {false, 2, 3, true},  {true, 2, 14, false},                          // two on show: low always wins
      {true, 8, 9, false},  {false, 8, 9, true},  {true, 8, 7, true}, {false, 8, 7, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hilo::CallIsRight(c.high, c.shown, c.next), c.right) << c.high << " " << c.shown << " " << c.next;
}

TEST(HiLoRules, DrawsEveryPositionButTheLast) {
  platform::Random random(11);
  std::set<int32_t> seen;
  // For 52 cards the index runs from 0 to 50, which gives 51 different values; 5000 draws are
  // ample to meet each of them.
  for (int i = 0; i < 5000; ++i) seen.insert(hilo::DrawFaceIndex(random, 52));
  EXPECT_EQ(seen.size(), 51u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 50);
  // With one card left there is no last position to leave out, so the index has to be 0.
  EXPECT_EQ(hilo::DrawFaceIndex(random, 1), 0);
}

TEST(HiLoRules, RemainingTextCountsDownTheCalls) {
  // The second argument is the number of calls already made, so 5 and 1 leave 4X.
  EXPECT_EQ(hilo::RemainingText(5, 0), "5X");
  EXPECT_EQ(hilo::RemainingText(5, 1), "4X");
  EXPECT_EQ(hilo::RemainingText(5, 4), "1X");
}

}  // namespace
