// The configuration file: defaults that send nothing, every key read, bad
// values logged and replaced by their default, tokens never in the log, and
// where the file is looked for.
#include <gtest/gtest.h>

#include "../platform/test_temp_folder.h"
#include "platform/files.h"
#include "platform/log.h"
#include "state/game_config.h"

namespace {

// Joins the recent log lines into one text, used both for failure messages and for searching the
// whole log at once.
std::string allLines(const platform::Log& log) {
  std::string all;
  for (const auto& line : log.recent()) all += line + "\n";
  return all;
}

class GameConfigTest : public ::testing::Test {
 protected:
  // Quiet mode does not stop the log from remembering its lines, which is what the tests below
  // search.
  GameConfigTest() { log.setQuiet(true); }
  // Parses the text directly, with no file on disk; the name is passed along as the source of the
  // text.
  GameConfig read(const std::string& text) { return GameConfigFromText(text, "test.json", log); }
  platform::Log log;
};

TEST_F(GameConfigTest, DefaultsSendNothing) {
  const GameConfig c;
  EXPECT_TRUE(c.moregameURL.empty());
  EXPECT_TRUE(c.offerURL.empty());
  EXPECT_TRUE(c.offerCheckURL.empty());
  EXPECT_TRUE(c.moreGamesToken.empty());
  EXPECT_TRUE(c.offerToken.empty());
  EXPECT_TRUE(c.billingPublicKey.empty());
  // Five packs, each worth more than the one before.
  for (size_t i = 1; i < c.Zu_Amounts.size(); ++i) EXPECT_GT(c.Zu_Amounts[i], c.Zu_Amounts[i - 1]);
}

// The values sit at the edge of what is accepted where there is one: 1000000000000 is the largest
// pack amount that passes, as 1000000000001 is refused in the next test. Plain http is accepted as
// well as https.
TEST_F(GameConfigTest, EveryKeyIsRead) {
  // In this raw string the \n of shareText is a JSON escape of two characters. The parser turns it
  // into a real line break, which is what the comparison below expects.
  const GameConfig c = read(R"({
    "moregameURL": "http://127.0.0.1:8080/getPromotion",
    "offerURL": "http://127.0.0.1:8080/services/offer",
    "offerCheckURL": "https://promo.example/services/checkoffer",
    "gameName": "Thola Cards",
    "moreGamesToken": "abc-def.123",
    "offerToken": "A1b2C3d4",
    "androidAppLink": "market://details?id=com.thola.cards",
    "shareText": "Play with me!\n",
    "storePage": "https://store.example/dev",
    "billingPublicKey": "MIIBIjANBgkq+/8=",
    "Zu_Amounts": [1, 2, 3, 4, 1000000000000]
  })");
  EXPECT_EQ(c.moregameURL, "http://127.0.0.1:8080/getPromotion");
  EXPECT_EQ(c.offerURL, "http://127.0.0.1:8080/services/offer");
  EXPECT_EQ(c.offerCheckURL, "https://promo.example/services/checkoffer");
  EXPECT_EQ(c.gameName, "Thola Cards");
  EXPECT_EQ(c.moreGamesToken, "abc-def.123");
  EXPECT_EQ(c.offerToken, "A1b2C3d4");
  EXPECT_EQ(c.androidAppLink, "market://details?id=com.thola.cards");
  EXPECT_EQ(c.shareText, "Play with me!\n");
  EXPECT_EQ(c.storePage, "https://store.example/dev");
  EXPECT_EQ(c.billingPublicKey, "MIIBIjANBgkq+/8=");
  EXPECT_EQ(c.Zu_Amounts, (std::array<int64_t, 5>{1, 2, 3, 4, 1000000000000}));
  // A file that is right in every key must not leave an error behind.
  EXPECT_FALSE(log.contains("ERROR"));
}

// Each text holds one fault: a wrong type, a bad address, an empty name, a wrong count of amounts,
// an amount out of range, a misspelt key or a broken document. The result must equal the defaults
// and the log must name the fault.
TEST_F(GameConfigTest, BadValuesKeepTheirDefaultWithALogLine) {
  const GameConfig defaults;
  struct Case {
    std::string json;
    std::string logged;
  };
  // The amounts need exactly five whole numbers from 1 to 1000000000000. So 0, -5 and 5.5 fail,
  // and so does 18446744073709551615, which would wrap to -1 if it were forced into a signed
  // 64-bit integer.
  const std::vector<Case> cases = {
      {R"({"moregameURL": 42})", "moregameURL must be"},
      {R"({"offerURL": "ftp://x/y"})", "offerURL must be"},
      {R"({"offerCheckURL": "http://a b/c"})", "offerCheckURL must be"},
      {R"({"gameName": ""})", "gameName must be"},
      {R"({"shareText": ["a"]})", "shareText must be"},
      {R"({"storePage": null})", "storePage must be"},
      {R"({"billingPublicKey": "not base64!"})", "billingPublicKey must be"},
      {R"({"Zu_Amounts": [1, 2, 3, 4]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": [1, 2, 3, 4, -5]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": [0, 2, 3, 4, 5]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": [1, 2, 3, 4, 1000000000001]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": [1, 2, 3, 4, 5.5]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": [1, 2, 3, 4, 18446744073709551615]})", "Zu_Amounts must be"},
      {R"({"Zu_Amounts": "10000"})", "Zu_Amounts must be"},
      {R"({"zu_amounts": [1, 2, 3, 4, 5]})", "unknown key \"zu_amounts\""},
      {R"([1, 2])", "not a JSON object"},
      {R"({"moregameURL": )", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // Without this, a line logged for an earlier case, such as the repeated "Zu_Amounts must be",
    // could satisfy the check of a later one.
    log.clearRecent();
    const GameConfig got = read(c.json);
    EXPECT_TRUE(log.contains(c.logged)) << c.json << "\n" << allLines(log);
    // All these fields are compared in every case, so a bad value that spills into another key is
    // caught too.
    EXPECT_EQ(got.moregameURL, defaults.moregameURL) << c.json;
    EXPECT_EQ(got.offerURL, defaults.offerURL) << c.json;
    EXPECT_EQ(got.offerCheckURL, defaults.offerCheckURL) << c.json;
    EXPECT_EQ(got.gameName, defaults.gameName) << c.json;
    EXPECT_EQ(got.shareText, defaults.shareText) << c.json;
    EXPECT_EQ(got.storePage, defaults.storePage) << c.json;
    EXPECT_EQ(got.billingPublicKey, defaults.billingPublicKey) << c.json;
    EXPECT_EQ(got.Zu_Amounts, defaults.Zu_Amounts) << c.json;
  }
}

// A fault costs only the key it belongs to: offerURL falls back to empty while the name and the
// amounts in the same text are still taken.
TEST_F(GameConfigTest, OneBadKeyLeavesTheOthers) {
  const GameConfig c = read(R"({"offerURL": 7, "gameName": "Other", "Zu_Amounts": [5, 6, 7, 8, 9]})");
  EXPECT_TRUE(c.offerURL.empty());
  EXPECT_EQ(c.gameName, "Other");
  EXPECT_EQ(c.Zu_Amounts[4], 9);

  // A number beyond every range is no valid JSON to the parser; it costs its
  // own key only, and the same characters inside a text are left alone.
  const GameConfig defaults;
  // All three are beyond the range of a double, about 1.8e308. The last is a plain integer of 401
  // digits, so spotting an exponent is not enough to find such numbers.
  for (const std::string& huge : {std::string("1e400"), std::string("-1e400"), "1" + std::string(400, '0')}) {
    SCOPED_TRACE(huge);
    log.clearRecent();
    // The huge number appears twice as a bare value, in the amounts and as shareText, and the name
    // holds the characters 1e400 inside quotes. Only the two bare ones may be rejected.
    const GameConfig got =
        read(R"({"Zu_Amounts": [1, 2, 3, 4, )" + huge + R"(], "gameName": "Other 1e400", "shareText": )" + huge + "}");
    EXPECT_EQ(got.gameName, "Other 1e400");
    EXPECT_EQ(got.Zu_Amounts, defaults.Zu_Amounts);
    EXPECT_EQ(got.shareText, defaults.shareText);
    EXPECT_TRUE(log.contains("Zu_Amounts must be")) << allLines(log);
    EXPECT_TRUE(log.contains("shareText must be")) << allLines(log);
    // The text as a whole must not be given up as broken, or gameName would be lost with it.
    EXPECT_FALSE(log.contains("not valid JSON")) << allLines(log);
  }
}

// The first text has tokens that are accepted, the second has tokens that are refused. Both paths
// must keep the value out of the log, and the log is not cleared in between, so one search covers
// both.
TEST_F(GameConfigTest, TokensNeverReachTheLog) {
  read(R"({"moreGamesToken": "secret-more-games-token", "offerToken": "SecretOfferToken1"})");
  read(R"({"moreGamesToken": "secret with spaces", "offerToken": "Secret\tOffer"})");
  const std::string all = allLines(log);
  // Shows that the refusal was really logged, so the two searches below do not pass merely because
  // the log is empty.
  EXPECT_NE(all.find("moreGamesToken must be"), std::string::npos) << all;
  EXPECT_EQ(all.find("secret"), std::string::npos) << all;
  // The search is case-sensitive, so each spelling used in the tokens needs its own check.
  EXPECT_EQ(all.find("Secret"), std::string::npos) << all;
}

// The steps build on one folder. A file named by the caller comes first, then thola.json in the
// data folder, then the defaults. A named file that is missing gives no configuration at all, even
// though a good thola.json is there.
TEST_F(GameConfigTest, WhereTheFileIsFound) {
  platform::testing::TempFolder folder;
  // Nothing in the data folder: the defaults.
  auto none = LoadGameConfig(std::nullopt, folder.path(), log);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->gameName, "Thola");
  // thola.json in the data folder.
  ASSERT_TRUE(platform::writeFileAtomic(folder / "thola.json", std::string_view(R"({"gameName": "FromData"})")));
  EXPECT_EQ(LoadGameConfig(std::nullopt, folder.path(), log)->gameName, "FromData");
  // --config wins over the data folder's file.
  ASSERT_TRUE(platform::writeFileAtomic(folder / "other.json", std::string_view(R"({"gameName": "Given"})")));
  EXPECT_EQ(LoadGameConfig(folder / "other.json", folder.path(), log)->gameName, "Given");
  // A named file that cannot be read is the caller's error to report.
  EXPECT_FALSE(LoadGameConfig(folder / "missing.json", folder.path(), log));
  // A huge file is not read at all.
  ASSERT_TRUE(platform::writeFileAtomic(folder / "thola.json", std::string(200 * 1024, ' ')));
  // The file is now 204,800 spaces, well over the limit of 65,536 bytes, and it has replaced the
  // one that said FromData, so the default name must return.
  log.clearRecent();
  EXPECT_EQ(LoadGameConfig(std::nullopt, folder.path(), log)->gameName, "Thola");
  EXPECT_TRUE(log.contains("over 64 KB"));
}

}  // namespace

namespace {

TEST_F(GameConfigTest, AdvertKeysAreReadAndBadOnesKeepTheirDefault) {
  const GameConfig c = read(R"({"advertLoadSeconds": 0.25, "advertPlaySeconds": 3, "advertFails": true,
                                "rewardedPlacementId": "VID_1", "bannerPlacementId": "BAN_1"})");
  // The play time is written as the integer 3 and still accepted for a field that holds a
  // fraction.
  EXPECT_DOUBLE_EQ(c.advertLoadSeconds, 0.25);
  EXPECT_DOUBLE_EQ(c.advertPlaySeconds, 3);
  EXPECT_TRUE(c.advertFails);
  EXPECT_EQ(c.rewardedPlacementId, "VID_1");
  EXPECT_EQ(c.bannerPlacementId, "BAN_1");
  const GameConfig defaults;
  // A negative time, a number written as text and a 1 in place of true are all refused: types are
  // not converted, so 1 does not switch advertFails on.
  const GameConfig bad = read(R"({"advertLoadSeconds": -1, "advertPlaySeconds": "5", "advertFails": 1})");
  EXPECT_DOUBLE_EQ(bad.advertLoadSeconds, defaults.advertLoadSeconds);
  EXPECT_DOUBLE_EQ(bad.advertPlaySeconds, defaults.advertPlaySeconds);
  EXPECT_FALSE(bad.advertFails);
  EXPECT_TRUE(log.contains("advertLoadSeconds must be"));
  EXPECT_TRUE(log.contains("advertFails must be"));
}

}  // namespace
