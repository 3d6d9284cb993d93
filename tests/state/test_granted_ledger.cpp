// The ledger of granted purchases: bounded, yet every granted token still counts.
#include <gtest/gtest.h>

#include "services/billing/granted_ledger.h"

namespace {

using billing::GrantedLedger;

// The ledger may drop old entries only if it remembers the time up to which it dropped them. The
// times run from 1000 to 12999, so a dropped token is still held because its time is within the
// summary.
TEST(GrantedLedger, TwelveThousandGrantsKeepTheNewestAndSummariseTheRest) {
  GrantedLedger ledger;
  for (int i = 0; i < 12000; ++i) ledger.add({"t" + std::to_string(i), 1000 + i, 5});
  // Entries may pass kKept by up to kSlack before they are trimmed, so the count is checked as a
  // range.
  EXPECT_GE(ledger.entries().size(), GrantedLedger::kKept);
  EXPECT_LE(ledger.entries().size(), GrantedLedger::kKept + GrantedLedger::kSlack);
  EXPECT_EQ(ledger.size(), 12000);
  for (int i = 0; i < 12000; ++i) EXPECT_TRUE(ledger.holds("t" + std::to_string(i), 1000 + i)) << i;
  // A purchase signed after the summary and never granted is not held.
  EXPECT_FALSE(ledger.holds("new", 1000 + 11000));
  // This token was never granted, yet it counts as held: within the summarised time the ledger can
  // no longer tell tokens apart.
  EXPECT_TRUE(ledger.holds("old-unknown", 1000));

  GrantedLedger read;
  ASSERT_TRUE(read.read(platform::toText(ledger.toJson())));
  EXPECT_EQ(read.toJson(), ledger.toJson());
  EXPECT_EQ(read.summarisedThrough(), ledger.summarisedThrough());
}

TEST(GrantedLedger, ReadsTheEarlierListAndRefusesOtherText) {
  GrantedLedger ledger;
  // The 7 is skipped because it is no text, leaving two tokens.
  ASSERT_TRUE(ledger.read(R"(["a", "b", 7])"));
  EXPECT_TRUE(ledger.holdsToken("a"));
  EXPECT_TRUE(ledger.holdsToken("b"));
  EXPECT_EQ(ledger.size(), 2);
  // Untimed tokens are never summarised away.
  for (int i = 0; i < 2000; ++i) ledger.add({"t" + std::to_string(i), i, 1});
  EXPECT_TRUE(ledger.holdsToken("a"));
  for (const char* text : {"{", "7", R"({"tokens": 3})", R"("x")"}) EXPECT_FALSE(ledger.read(text)) << text;
}

TEST(GrantedLedger, MergeUnitesBothLedgers) {
  GrantedLedger a, b;
  a.add({"mine", 10, 100});
  b.add({"theirs", 20, 200});
  // Present in both ledgers, so the merge must count it once: 2 entries, not 3.
  b.add({"mine", 10, 100});
  a.merge(b);
  EXPECT_EQ(a.size(), 2);
  EXPECT_TRUE(a.holdsToken("theirs"));
}

}  // namespace
