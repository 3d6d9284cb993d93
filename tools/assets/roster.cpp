/*
 * Loads the robot list from JSON and checks it completely before anyone uses it. The text is read
 * whole and parsed, then each entry is checked field by field and turned into a Robot in file
 * order. The first fault throws, so a caller gets either the full list or nothing.
 */
#include "tools/assets/roster.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace assets {

namespace {
int64_t chipsOf(const nlohmann::json& v, const std::string& where) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    int64_t n = 0;
    // from_chars skips no blanks and stops at the first character it can't use, so the end check
    // rejects "1,000" and "12x". A value too big for 64 bits sets `ec` instead.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
  }
  throw std::runtime_error(where + ": \"chip\" must be a whole number or a numeric string");
}
}  // namespace

std::vector<Robot> readRoster(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  // The `false` turns off parse exceptions: bad text yields a discarded value, which is reported
  // with the file name.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(file.string() + ": not valid JSON");
  if (!doc.is_array() || doc.empty()) throw std::runtime_error(file.string() + ": expected a non-empty array");
  std::vector<Robot> robots;
  std::set<int> ids;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string where = file.filename().string() + " entry " + std::to_string(i);
    if (!e.is_object()) throw std::runtime_error(where + ": expected an object");
    // `e` is const, and reading a missing key from a const object is undefined, so contains has to
    // come first.
    if (!e.contains("id") || !e["id"].is_number_integer()) throw std::runtime_error(where + ": \"id\" must be a whole number");
    if (!e.contains("un") || !e["un"].is_string() || e["un"].get<std::string>().empty())
      throw std::runtime_error(where + ": \"un\" must be a non-empty text");
    if (!e.contains("chip")) throw std::runtime_error(where + ": \"chip\" is missing");
    Robot r;
    const int64_t id = e["id"].get<int64_t>();
    // Checked while still 64 bits wide; after the cast, 4294967297 would pass as 1.
    if (id == 0 || id < INT32_MIN || id > INT32_MAX) throw std::runtime_error(where + ": \"id\" must be a non-zero 32-bit number");
    r.id = static_cast<int>(id);
    r.name = e["un"].get<std::string>();
    r.chips = chipsOf(e["chip"], where);
    if (r.chips <= 0) throw std::runtime_error(where + ": \"chip\" must be positive");
    if (!ids.insert(r.id).second) throw std::runtime_error(where + ": id " + std::to_string(r.id) + " is used twice");
    robots.push_back(std::move(r));
  }
  return robots;
}

}  // namespace assets
