/*
 * Checks how records are written to JSON text and read back leniently, and what the parser
 * refuses. A sample record with distinct defaults passes through its two conversion functions, so
 * a field that was not read shows up as its default. Reading never reports a bad field; it leaves
 * the target as it was. Bad text is reported by an empty result, and nesting depth is limited.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct Detail {
  int32_t id = 0;
  std::string username = "Guest";
  int64_t chip = 100000;
  bool isFBLogin = false;
};

void to_json(Json& json, const Detail& d) {
  json = Json{{"id", d.id}, {"username", d.username}, {"chip", d.chip}, {"isFBLogin", d.isFBLogin}};
}
// Each field is read on its own, so one bad value does not stop the others from being taken.
void from_json(const Json& json, Detail& d) {
  getField(json, "id", d.id);
  getField(json, "username", d.username);
  getField(json, "chip", d.chip);
  getField(json, "isFBLogin", d.isFBLogin);
}

// A sorted object would put "chip" first, so the exact text also pins the key order.
TEST(Json, RecordsComeOutCompactInDeclarationOrder) {
  const Detail d{7, "Asha", 5000000, false};
  EXPECT_EQ(toText(Json(d)), R"({"id":7,"username":"Asha","chip":5000000,"isFBLogin":false})");
}

TEST(Json, GetFieldKeepsDefaultsForMissingOrWrongTypes) {
  struct Case {
    const char* json;
    int32_t id;
    std::string username;
    int64_t chip;
    bool isFBLogin;
  };
  // Only a whole number that fits the field is taken. 2.0 is refused as a fraction, 2147483648 is
  // one above the int32_t maximum, and true does not count as 1, nor 1 as true.
  const Case cases[] = {
      {R"({})", 0, "Guest", 100000, false},
      {R"({"id":3,"username":"Bo","chip":9,"isFBLogin":true,"extra":1})", 3, "Bo", 9, true},
      {R"({"id":"3","username":5,"chip":null,"isFBLogin":1})", 0, "Guest", 100000, false},
      {R"({"id":true,"chip":false})", 0, "Guest", 100000, false},
      {R"({"id":1.5,"chip":2.0})", 0, "Guest", 100000, false},
      {R"({"id":2147483648,"chip":-9223372036854775808})", 0, "Guest", INT64_MIN, false},
      {R"({"id":-2147483648,"chip":18446744073709551615})", INT32_MIN, "Guest", 100000, false},
      {R"([1,2,3])", 0, "Guest", 100000, false},
  };
  for (const auto& c : cases) {
    Detail d;
    from_json(parseJson(c.json).value(), d);
    EXPECT_EQ(d.id, c.id) << c.json;
    EXPECT_EQ(d.username, c.username) << c.json;
    EXPECT_EQ(d.chip, c.chip) << c.json;
    EXPECT_EQ(d.isFBLogin, c.isFBLogin) << c.json;
  }
}

TEST(Json, GetFieldReadsListsOfRecordsAndKeepsDefaultOnBadList) {
  // The list starts with one element, so a size of two after reading shows that it is replaced,
  // not appended to.
  std::vector<Detail> list = {Detail{}};
  getField(parseJson(R"({"L":[{"id":1},{"id":2,"username":"X"}]})").value(), "L", list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].username, "X");
  EXPECT_EQ(list[0].username, "Guest");

  getField(parseJson(R"({"L":{"not":"a list"}})").value(), "L", list);
  EXPECT_EQ(list.size(), 2u);
}

TEST(Json, ParseNeverThrowsAndDumpSurvivesBadUtf8) {
  EXPECT_FALSE(parseJson("").has_value());
  EXPECT_FALSE(parseJson("{\"a\":").has_value());
  EXPECT_FALSE(parseJson("{} trailing").has_value());
  EXPECT_TRUE(parseJson(" [1] ").has_value());
  // The byte 0xFF can never occur in valid UTF-8.
  EXPECT_NO_THROW(toText(Json(std::string("bad \xff byte"))));
}

// For example, depth 2 gives [[1]].
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(Json, DepthIsCappedBeforeParsing) {
  EXPECT_TRUE(parseJson(nested(kMaxJsonDepth)).has_value());
  EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1)).has_value());
  EXPECT_FALSE(parseJson("{\"a\":" + nested(100000) + "}").has_value());
  // Brackets inside texts are not nesting, escaped quotes do not end a text.
  EXPECT_TRUE(parseJson("{\"a\":\"" + std::string(1000, '[') + "\\\"{{\"}").has_value());
  // The outer object, the array and the object inside it make three; the brackets in the text and
  // the empty array beside them add nothing.
  EXPECT_EQ(jsonNestingDepth(R"({"a":[{"b":"]]]"}],"c":[]})"), 3);
}

TEST(Json, DescriptionsNeverHoldTheValue) {
  const Json deep = parseJson(nested(60)).value();
  // Only the outermost level is described, so 60 nested arrays are still an array of 1.
  EXPECT_EQ(describeJson(deep), "an array of 1");
  EXPECT_EQ(describeJson(Json("secret")), "a text of 6 bytes");
  EXPECT_EQ(describeJson(Json(1.5)), "a fraction");
  EXPECT_EQ(describeJson(Json::object()), "an object of 0 keys");
}

}  // namespace
}  // namespace platform
