/*
 * Builds the robot players from the roster text, stopping at the first bad entry with a message
 * that gives its zero-based index. wholeNumber accepts both spellings of a number and checks the
 * range of the target type, so an id must fit 32 bits and a chip count 64.
 */
#include "state/robot_roster.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A JSON number, or a JSON string holding one, as a whole number of type T.
template <class T>
std::optional<T> wholeNumber(const platform::Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    T out{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The parse must consume the entire text, so "12a", "1.5" and " 12" are refused. A number too
    // large for T, such as "5000000000" for a 32-bit id, comes back as an error in `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return out;
  }
  // Must come before the signed test, because is_number_integer is also true for unsigned values;
  // one above the signed 64-bit maximum would then be read as negative.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.get<int64_t>();
    if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(i);
  }
  // Fractional JSON numbers end here, even 5.0, as do booleans, null, lists and objects.
  return std::nullopt;
}

}  // namespace

RosterParse parseRoster(std::string_view text) {
  RosterParse result;
  const auto json = platform::parseJson(text);
  if (!json || !json->is_array()) {
    result.error = "the robot roster is not a JSON array";
    return result;
  }
  for (size_t i = 0; i < json->size(); ++i) {
    const auto& entry = (*json)[i];
    const auto where = "robot roster entry " + std::to_string(i) + ": ";
    if (!entry.is_object() || !entry.contains("id") || !entry.contains("un") || !entry.contains("chip")) {
      // Robots read before the bad entry stay in the result, so check ok() before using the list.
      // If the second of three entries is bad, `robots` holds one.
      result.error = where + "needs \"id\", \"un\" and \"chip\"";
      return result;
    }
    const auto id = wholeNumber<int32_t>(entry["id"]);
    const auto chip = wholeNumber<int64_t>(entry["chip"]);
    if (!id || !chip || !entry["un"].is_string()) {
      result.error = where + "\"id\" and \"chip\" must be whole numbers and \"un\" a text";
      return result;
    }
    auto robot = std::make_shared<PlayerDetail>();
    robot->id = *id;
    robot->username = entry["un"].get<std::string>();
    robot->chip = *chip;
    result.robots.push_back(std::move(robot));
  }
  return result;
}
