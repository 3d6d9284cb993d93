// The cloud record: it round-trips whole, and any damage or impossible value
// is refused (so it can never be restored over the local profile).
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "services/cloud_save_record.h"
#include "state/wallet.h"

namespace {

// Numbers here are chosen to fail if a field is narrowed: 4,200,000,000 is beyond a signed 32-bit
// integer and 5,000,000,000 beyond an unsigned one, and the name holds a two-byte UTF-8 letter.
// The 40 games played and 12 won also matter to the impossible-value cases, which change one field
// of this record at a time.
SAVEDATA sample() {
  SAVEDATA r;
  r.myInfo.username = "Ada \xC3\xA9";
  r.myInfo.chip = 4'200'000'000LL;
  r.myInfo.highChip = 5'000'000'000LL;
  r.myInfo.isFBLogin = true;
  r.myInfo.profileUrl = "/somewhere/profilepic.png";
  UserStatistics s;
  s.totalGamePlay = 40;
  s.totalGameWon = 12;
  s.highestChipsLevel = 900000;
  s.highestHandWon = 25000;
  s.currentLevel.Bets = {100, 500};
  r._statistics = s;
  return r;
}

void expectSame(const SAVEDATA& a, const SAVEDATA& b) {
  EXPECT_EQ(a.myInfo.username, b.myInfo.username);
  EXPECT_EQ(a.myInfo.chip, b.myInfo.chip);
  EXPECT_EQ(a.myInfo.highChip, b.myInfo.highChip);
  EXPECT_EQ(a.myInfo.isFBLogin, b.myInfo.isFBLogin);
  EXPECT_EQ(a.myInfo.profileUrl, b.myInfo.profileUrl);
  // Stops this helper when only one side has statistics, so the lines below never dereference an
  // empty optional. The early return covers the case where neither side has them.
  ASSERT_EQ(a._statistics.has_value(), b._statistics.has_value());
  if (!a._statistics) return;
  EXPECT_EQ(a._statistics->totalGamePlay, b._statistics->totalGamePlay);
  EXPECT_EQ(a._statistics->totalGameWon, b._statistics->totalGameWon);
  EXPECT_EQ(a._statistics->highestHandWon, b._statistics->highestHandWon);
  EXPECT_EQ(a._statistics->currentLevel, b._statistics->currentLevel);
}

TEST(CloudSaveRecord, RoundTripsWithAndWithoutStatistics) {
  const SAVEDATA full = sample();
  auto back = cloud::DeserializeObject(cloud::SerializeObject(full));
  ASSERT_TRUE(back);
  expectSame(full, *back);
  const SAVEDATA fresh;
  back = cloud::DeserializeObject(cloud::SerializeObject(fresh));
  ASSERT_TRUE(back);
  expectSame(fresh, *back);
  // An absent purchase ledger has to come back absent, not as an empty ledger.
  EXPECT_FALSE(back->purchases);
  // With the purchases whose chips it holds.
  SAVEDATA bought = sample();
  // The ledger is optional, so it must be created before anything is added to it.
  bought.purchases.emplace();
  bought.purchases->add({"token-1", 1700000000000, 1000000});
  bought.purchases->add({"old-token", -1, 0});
  bought.purchases->setSummary(1600000000000, 3);
  back = cloud::DeserializeObject(cloud::SerializeObject(bought));
  ASSERT_TRUE(back && back->purchases);
  // Comparing the JSON covers the timed entry, the entry with time -1 and the summary in one step.
  EXPECT_EQ(back->purchases->toJson(), bought.purchases->toJson());
}

// Each case damages its own copy of one good record, so no damage adds to another. The flipped
// payload byte and the flipped checksum byte test the same comparison from both sides.
TEST(CloudSaveRecord, EveryDamageIsRefused) {
  const auto good = cloud::SerializeObject(sample());
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }},
      {"truncated", [](auto& b) { b.erase(b.end() - 5, b.end()); }},
      {"one byte of the payload flipped", [](auto& b) { b[20] ^= 0x01; }},
      {"checksum flipped", [](auto& b) { b.back() ^= 0x80; }},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }},
      {"unknown format", [](auto& b) { b[4] = 9; }},
      {"bytes appended", [](auto& b) { b.push_back(0); }},
      {"a JSON profile instead", [](auto& b) {
         const std::string json = R"({"myInfo":{"chip":5}})";
         b.assign(json.begin(), json.end());
       }},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    std::string why;
    EXPECT_FALSE(cloud::DeserializeObject(bytes, &why)) << c.name;
    // A refusal must also give its reason through the second argument.
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

// The value is changed before serializing, so the bytes are well formed and their checksum fits.
// Only the checks on the values themselves can refuse the record; for example 41 games won is
// refused because the sample has 40 played.
TEST(CloudSaveRecord, ImpossibleValuesAreRefusedEvenWithAGoodChecksum) {
  struct Case {
    const char* name;
    std::function<void(SAVEDATA&)> change;
  };
  const std::vector<Case> cases = {
      {"negative chips", [](SAVEDATA& r) { r.myInfo.chip = -1; }},
      {"negative games", [](SAVEDATA& r) { r._statistics->totalGamePlay = -40; }},
      {"more won than played", [](SAVEDATA& r) { r._statistics->totalGameWon = 41; }},
      {"text over the cap", [](SAVEDATA& r) { r.myInfo.username = std::string(cloud::kMaxTextBytes + 1, 'a'); }},
      {"chips at the 64-bit limit", [](SAVEDATA& r) { r.myInfo.chip = std::numeric_limits<int64_t>::max(); }},
      {"chips past the cap", [](SAVEDATA& r) { r.myInfo.chip = kChipCap + 1; }},
      {"best balance past the cap", [](SAVEDATA& r) { r.myInfo.highChip = kChipCap + 1; }},
      {"highest level past the cap", [](SAVEDATA& r) { r._statistics->highestChipsLevel = kChipCap + 1; }},
      {"best hand past the cap", [](SAVEDATA& r) { r._statistics->highestHandWon = kChipCap + 1; }},
  };
  for (const auto& c : cases) {
    SAVEDATA r = sample();
    c.change(r);
    EXPECT_FALSE(cloud::DeserializeObject(cloud::SerializeObject(r))) << c.name;
  }
  // The cap itself is a legal balance: kChipCap loads, while kChipCap + 1 is refused above.
  SAVEDATA atTheCap = sample();
  atTheCap.myInfo.chip = atTheCap.myInfo.highChip = kChipCap;
  EXPECT_TRUE(cloud::DeserializeObject(cloud::SerializeObject(atTheCap)));
}

TEST(CloudSaveRecord, PlayedMinutesFitOnTheClock) {
  const auto now = *platform::LocalDateTime::parse("2026-03-14 09:00:00");
  // The most minutes anyone can have played is the time from 1970 to now, here 20,526 days and 9
  // hours, or 29,557,980 minutes. That exact number is accepted and one more is refused.
  const int64_t sinceEpoch = (now.serialSeconds() - platform::LocalDateTime{1970, 1, 1, 0, 0, 0}.serialSeconds()) / 60;
  EXPECT_TRUE(cloud::playedMinutesPossible(0, now));
  EXPECT_TRUE(cloud::playedMinutesPossible(sinceEpoch, now));
  EXPECT_FALSE(cloud::playedMinutesPossible(sinceEpoch + 1, now));
  // Turning this many minutes into seconds would overflow 64 bits, so the check must refuse it
  // without a wrapped result passing as a small number.
  EXPECT_FALSE(cloud::playedMinutesPossible(std::numeric_limits<int64_t>::max(), now));
  EXPECT_FALSE(cloud::playedMinutesPossible(-1, now));
}

}  // namespace
