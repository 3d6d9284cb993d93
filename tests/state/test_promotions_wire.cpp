// What the game sends to the promotions service and what it makes of the
// replies, good and hostile.
#include "services/promotions_wire.h"

#include <gtest/gtest.h>

#include <array>

namespace promotions {
namespace {

// Feeds literal replies to the readers of the promotions service and checks the requests built for
// it. A reply may be wrapped in pre tags, may have doubled backslashes and may write numbers and
// booleans as text, and all of these are accepted. A reply of the wrong shape gives no value, or
// Failed for the offer check, whereas a readable offer list with a bad entry keeps the offers
// before it. The packs listed here are matched against an offer's package_id, and their position,
// counted from 1, becomes its sku_index.
const std::array<std::string, 5> kPacks = {"fennickquenzapack1", "fennickquenzapack2", "fennickquenzapack3",
                                           "fennickquenzapack4", "fennickquenzapack5"};

// Builds one offer as JSON. The chips, prob and expiry arguments are inserted as they are, so the
// caller adds quotes to send text and leaves them out to send a number or null; sku gets its
// quotes here.
std::string offerJson(const std::string& chips, const std::string& prob, const std::string& sku = "fennickquenzapack3",
                      const std::string& expiry = "\"2027-01-31 23:59:00\"") {
  return R"({"chips":)" + chips + R"(,"coins":"7","background_image":"http:\/\/cdn\/banner one.png",)" +
         R"("close_button":"cdn\/close.png","package_id":")" + sku + R"(","offer_id":"A1","expirydate":)" + expiry +
         R"(,"prob":)" + prob + "}";
}

TEST(PromotionsWire, RequestsCarryTheirFieldsInOrder) {
  // Compared as one string, so the order of the keys matters, as does device_type being a bare
  // number while the form fields below carry it as text.
  EXPECT_EQ(MoreGamesBody("Thola", "tok"), R"({"keyword":"Thola","device_type":11,"token":"tok"})");
  EXPECT_EQ(OfferListFields("Thola", "T"),
            (Fields{{"game", "Thola"}, {"det", "11"}, {"token", "T"}, {"method", "post"}}));
  EXPECT_EQ(OfferCheckFields("A1", "T"), (Fields{{"offer_id", "A1"}, {"token", "T"}, {"method", "post"}}));
}

TEST(PromotionsWire, MoreGamesReadThroughPreWrappingAndEscapedSlashes) {
  // The icon uses the normal JSON escape for a slash, which the parser resolves. The link has its
  // backslash escaped too, so one backslash per slash is left after parsing and must be stripped
  // separately.
  const auto games = ReadMoreGames(
      "<pre>[{\"name\":\"Rummy \\\"Gold\\\"\",\"icon\":\"http:\\/\\/x\\/i.png\",\"link\":\"https:\\\\/\\\\/s\\/g\"},"
      "{\"name\":42,\"icon\":\"i2\",\"link\":\"l2\"}]</pre>");
  ASSERT_TRUE(games);
  ASSERT_EQ(games->size(), 2u);
  EXPECT_EQ((*games)[0].Appname, "Rummy \"Gold\"");
  EXPECT_EQ((*games)[0].AppIconUrl, "http://x/i.png");
  EXPECT_EQ((*games)[0].AppUrl, "https://s/g") << "backslashes the service doubled are removed too";
  EXPECT_EQ((*games)[1].Appname, "42");
}

TEST(PromotionsWire, RepliesThatAreNotTheExpectedShapeAreIgnored) {
  // Valid JSON, but nested so deeply that a parser that recurses without a limit could run out of
  // stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Two bytes over the limit. Without the size check this would parse as a valid empty list.
  const std::string huge = "[" + std::string(kMaxReplyBytes, ' ') + "]";
  for (const std::string& text :
       {std::string(), std::string("null"), std::string("  "), std::string(R"({"error":true})"),
        std::string("[1,2]"), std::string(R"([{"name":"a"}])"),
        std::string(R"([{"name":{},"icon":"i","link":"l"}])"), std::string("[{"), deep, huge,
        std::string("<pre></pre>")}) {
    // Cut to 40 characters so that a failure does not print the very long texts.
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(ReadMoreGames(text));
    EXPECT_FALSE(ReadOffers(text, kPacks));
    EXPECT_EQ(ReadOfferCheck(text), OfferCheck::Failed);
  }
  // An offer list needs "error" false (however written) and a "data" array.
  for (const char* ignored : {R"({"data":[]})", R"({"error":true,"data":[]})", R"({"error":"TRUE","data":[]})",
                              R"({"error":false,"data":{}})", R"({"error":null,"data":[]})"}) {
    EXPECT_FALSE(ReadOffers(ignored, kPacks)) << ignored;
  }
  // A bare 0 counts as false here, while null above does not. The empty array gives a list with no
  // offers, which is different from no list.
  EXPECT_TRUE(ReadOffers(R"({"error":0,"data":[]})", kPacks));
}

TEST(PromotionsWire, OffersTakeNumbersAsTextsAndStopAtTheFirstUnreadableOne) {
  // Four offers: a good one, one with unreadable chips and an unknown sku, one with an unreadable
  // prob, and a good one that must not be reached.
  const std::string reply = "<pre>{\"error\":\"false\",\"data\":[" + offerJson("\"250000\"", "\"60\"") + "," +
                            offerJson("\"abc\"", "100", "other.sku", "\"2027/02/01\"") + "," +
                            offerJson("5", "\"abc\"") + "," + offerJson("6", "50") + "]}</pre>";
  const auto offers = ReadOffers(reply, kPacks);
  ASSERT_TRUE(offers);
  ASSERT_EQ(offers->size(), 2u) << "reading stops at the offer whose prob is \"abc\"";
  const OfferDetail& a = (*offers)[0];
  EXPECT_EQ(a.chips, 250000);
  EXPECT_EQ(a.coins, 7);
  EXPECT_EQ(a.background_image, "http://cdn/banner one.png");
  EXPECT_EQ(a.close_button, "cdn/close.png");
  EXPECT_EQ(a.sku_id, "fennickquenzapack3");
  // Pack 3 is at array index 2; the result counts from 1, and -1 stands for a sku that is not in
  // the list.
  EXPECT_EQ(a.sku_index, 3);
  EXPECT_EQ(a.offer_id, "A1");
  EXPECT_EQ(a.expirydate.format(), "2027-01-31 23:59:00");
  EXPECT_EQ(a.prob, 60);
  const OfferDetail& b = (*offers)[1];
  // Unreadable chips do not end the list, unlike an unreadable prob.
  EXPECT_EQ(b.chips, 0) << "chips that do not read as a number are 0";
  EXPECT_EQ(b.sku_index, -1);
  // Slashes work as date separators, and a date without a time means midnight.
  EXPECT_EQ(b.expirydate.format(), "2027-02-01 00:00:00");

  // A missing field or an unreadable date ends the list there too.
  const std::string noChips = R"({"error":false,"data":[{"coins":1}]})";
  // The reply itself is accepted, so a list exists and is merely empty; the arrow would not be
  // valid on a missing value.
  EXPECT_EQ(ReadOffers(noChips, kPacks)->size(), 0u);
  const std::string badDate = "{\"error\":false,\"data\":[" + offerJson("1", "1", "x", "\"soon\"") + "]}";
  EXPECT_EQ(ReadOffers(badDate, kPacks)->size(), 0u);
  const std::string nullDate = "{\"error\":false,\"data\":[" + offerJson("1", "1", "x", "null") + "]}";
  EXPECT_EQ(ReadOffers(nullDate, kPacks)->size(), 0u);
}

TEST(PromotionsWire, OfferCheckOutcomes) {
  EXPECT_EQ(ReadOfferCheck(R"({"error":false,"data":{"expired":false}})"), OfferCheck::Valid);
  EXPECT_EQ(ReadOfferCheck(R"(<pre>{"error":"false","data":{"expired":"true"}}</pre>)"), OfferCheck::Expired);
  EXPECT_EQ(ReadOfferCheck(R"({"error":true,"data":{"expired":false}})"), OfferCheck::Failed);
  // A missing error field is not taken as success, and a missing or unclear expired field below is
  // not taken as valid.
  EXPECT_EQ(ReadOfferCheck(R"({"data":{"expired":false}})"), OfferCheck::Failed);
  EXPECT_EQ(ReadOfferCheck(R"({"error":false,"data":{}})"), OfferCheck::Failed);
  EXPECT_EQ(ReadOfferCheck(R"({"error":false,"data":{"expired":"maybe"}})"), OfferCheck::Failed);
}

TEST(PromotionsWire, ExpiryDates) {
  EXPECT_EQ(ReadExpiryDate("2026-05-01")->format(), "2026-05-01 00:00:00");
  EXPECT_EQ(ReadExpiryDate("2026/05/01 18:30")->format(), "2026-05-01 18:30:00");
  EXPECT_EQ(ReadExpiryDate("2026-05-01 18:30:15")->format(), "2026-05-01 18:30:15");
  // Covers a missing day, a day that February does not have, an hour above 23, an hour without
  // minutes and a character after a complete date.
  for (const char* bad : {"", "2026-05", "2026-02-30", "2026-05-01 25:00", "2026-05-01 18", "2026-05-01x", "tomorrow"})
    EXPECT_FALSE(ReadExpiryDate(bad)) << bad;
}

TEST(PromotionsWire, AddressesAreMadeFitToFetch) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"http://cdn.example/a.png", "http://cdn.example/a.png"},
           {"http:\\/\\/cdn.example\\/a b.png", "http://cdn.example/a%20b.png"},
           {"cdn.example/a.png", "http://cdn.example/a.png"},
           // Secure addresses stay secure (never "http://https://...").
           {"https://cdn.example/a.png", "https://cdn.example/a.png"},
           {"https:\\/\\/cdn.example\\/a.png", "https://cdn.example/a.png"},
       }) {
    EXPECT_EQ(Stringify(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace promotions
