/*
 * Parses JSON text without throwing and bounds its nesting before the parser sees it. parseJson is
 * the strict path; parseJsonKeyByKey tries it first and, on failure, retries with out-of-range
 * numbers replaced by null. The depth count and the replacement both scan raw text and share
 * StringTracker to leave string contents alone.
 */
#include "platform/json.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Walks a JSON text a character at a time and says which characters belong
// to a string (its quotes and escapes included), so a scan of the structure
// never mistakes a bracket or a digit inside a text for the real thing.
class StringTracker {
 public:
  // True when `c` is part of a string.
  bool inString(char c) {
    if (inString_) {
      // The character after a backslash is consumed unexamined, so the middle quote in "a\"b" does
      // not end the string.
      if (escaped_) {
        escaped_ = false;
      } else if (c == '\\') {
        escaped_ = true;
      } else if (c == '"') {
        inString_ = false;
      }
      return true;
    }
    if (c == '"') inString_ = true;
    return inString_;
  }

 private:
  bool inString_ = false, escaped_ = false;
};

}  // namespace

int jsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  StringTracker strings;
  for (const char c : text) {
    if (strings.inString(c)) continue;
    if (c == '[' || c == '{') {
      // Stops at the first level past the limit, so the result is at most limit + 1 when the limit
      // is not negative. The text [[1],{}] gives 2.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A surplus closing bracket is ignored here; the parser rejects such text.
      --depth;
    }
  }
  return deepest;
}

std::optional<Json> parseJson(std::string_view text, int maxDepth) {
  if (jsonNestingDepth(text, maxDepth) > maxDepth) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string withHugeNumbersAsNull(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  StringTracker strings;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (strings.inString(c) || (c != '-' && (c < '0' || c > '9'))) {
      out += c;
      ++i;
      continue;
    }
    // The run may hold signs, dots and exponents in any order; a malformed one is copied as it
    // stands unless strtod reads it as infinite.
    size_t end = i + 1;
    while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') ++end;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string number(text.substr(i, end - i));
    const double value = std::strtod(number.c_str(), nullptr);
    // {"a":1e400,"b":2} becomes {"a":null,"b":2}. A number too small for a double, such as 1e-400,
    // is not infinite and keeps its text.
    out += std::isinf(value) ? "null" : number;
    i = end;
  }
  return out;
}

std::optional<Json> parseJsonKeyByKey(std::string_view text, int maxDepth) {
  if (auto json = parseJson(text, maxDepth)) return json;
  const std::string mended = withHugeNumbersAsNull(text);
  // Nothing was replaced, so the failure has another cause and a second parse would fail the same
  // way.
  if (mended == text) return std::nullopt;
  return parseJson(mended, maxDepth);
}

std::string describeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_float: return "a fraction";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a number";
    case Json::value_t::string: return "a text of " + std::to_string(value.get_ref<const std::string&>().size()) + " bytes";
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object of " + std::to_string(value.size()) + " keys";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: break;
  }
  return "no value";
}

}  // namespace platform
