// JSON for stored records and generic data: nlohmann's ordered JSON, so a
// record's fields come out in declaration order. Reading outside data never
// throws: a missing field or one of the wrong type keeps the record's default.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects any reader takes. Our records nest
// four deep and the service replies a few more; anything far deeper is an
// attack on the stack of whatever walks the value later (printing, copying).
constexpr int kMaxJsonDepth = 64;

// How deep arrays and objects nest in `text`, counted without parsing (strings
// are skipped, so brackets inside them do not count). Stops counting once
// `limit` is passed, so a hostile text costs one pass and no memory.
int jsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// Parses a whole text; nullopt when it is not valid JSON or nests deeper than
// `maxDepth`. Never throws. Every reader of stored or outside JSON goes
// through here.
std::optional<Json> parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// parseJson for a text whose values are each checked on their own (a
// configuration): a number beyond a double's range (1e400), which makes the
// whole text invalid JSON, is read as null instead, so only its own key is refused.
std::optional<Json> parseJsonKeyByKey(std::string_view text, int maxDepth = kMaxJsonDepth);

// The text with every number beyond a double's range written as null; the
// text as it is when it has none.
std::string withHugeNumbersAsNull(std::string_view text);

// A short description of a value for log lines ("an array of 3", "a number"),
// never the value itself: an ignored value may be huge or nested.
std::string describeJson(const Json& value);

// Compact text (no spaces, no line breaks) with indent < 0, pretty otherwise.
// Invalid UTF-8 in a text is replaced rather than thrown, so a save never fails
// on a strange name typed by the player.
inline std::string toText(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Sets `out` from json[name] when the field exists and has a fitting type;
// otherwise leaves `out` as it was. Integers must be whole numbers that fit the
// target; a boolean is never read as a number nor a number as a boolean.
// Records and lists go through their from_json; a failure there keeps `out`.
template <class T>
void getField(const Json& json, const char* name, T& out) {
  if (!json.is_object()) return;
  const auto it = json.find(name);
  if (it == json.end()) return;
  const Json& v = *it;
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) out = v.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) out = static_cast<T>(u);
    } else if (v.is_number_integer()) {
      const auto i = v.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max())
          out = static_cast<T>(i);
      } else {
        if (i >= 0 && static_cast<std::uint64_t>(i) <= std::numeric_limits<T>::max())
          out = static_cast<T>(i);
      }
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v.is_number()) out = v.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) out = v.get<std::string>();
  } else {
    try {
      T parsed = out;
      v.get_to(parsed);
      out = std::move(parsed);
    } catch (const std::exception&) {
      // keep the default
    }
  }
}

}  // namespace platform
