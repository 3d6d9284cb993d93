/*
 * Builds a GameConfig by starting from the built-in defaults and overwriting a field only when the
 * file holds an acceptable value for it. LoadGameConfig picks and reads the file,
 * GameConfigFromText parses it, and GameConfigFromJson walks the keys. Text settings are matched
 * against a table pairing each key with its field and its check, while the pack amounts, advert
 * seconds and advert switch have branches of their own. A refused value costs its own key, not the
 * rest of the file.
 */
#include "state/game_config.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace {

// A configuration file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// These text limits are compared with std::string::size(), so they count bytes: an accented letter
// in UTF-8 uses up two or more.
constexpr size_t kMaxAddress = 2048;
constexpr size_t kMaxToken = 256;
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxKey = 8192;
// No pack may credit so much that a few purchases run a 64-bit balance over.
constexpr int64_t kMaxPackChips = 1'000'000'000'000;

// Holds for an empty text too, so a caller that needs content must check for it separately.
bool printable(std::string_view s, bool spaces) {
  return std::all_of(s.begin(), s.end(), [spaces](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
    // letters would fail the comparison below.
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ') return spaces;
    return u > 0x20 && u != 0x7f;
  });
}

// substr clamps to the length of `s`, so a text shorter than the prefix compares unequal instead
// of reading past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An address the game may send requests to or open: empty, or http(s) without spaces.
bool goodAddress(const std::string& s) {
  if (s.empty()) return true;
  return s.size() <= kMaxAddress && printable(s, false) &&
         (startsWith(s, "http://") || startsWith(s, "https://") || startsWith(s, "market://"));
}

// An empty token passes, which lets a file leave it unset.
bool goodToken(const std::string& s) { return s.size() <= kMaxToken && printable(s, false); }

// Checks the alphabet and the length only: misplaced '=' padding passes, and so does an empty
// text.
bool goodBase64(const std::string& s) {
  return s.size() <= kMaxKey && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/' || c == '=';
         });
}

bool goodName(const std::string& s) { return !s.empty() && s.size() <= 100 && printable(s, true); }

bool goodText(const std::string& s) {
  // Line breaks are fine in a share text; other control characters are not.
  return s.size() <= kMaxText && std::all_of(s.begin(), s.end(), [](char c) {
           const auto u = static_cast<unsigned char>(c);
           // Tab and carriage return are refused along with the other control bytes; 0x7f lies
           // above this range, hence the separate search after it.
           return u >= 0x20 || c == '\n';
         }) && s.find('\x7f') == std::string::npos;
}

// One row of the text settings: the member pointer lets a single piece of code check and store
// whichever field the key names.
struct TextKey {
  const char* name;
  std::string GameConfig::*field;
  std::function<bool(const std::string&)> good;
  const char* expected;
  // When true, a refused value is described in the log but not quoted.
  bool secret;
};

// Built on the first call and shared afterwards. A GameConfig text field without a row here, such
// as versionText, cannot be set from the file: its name is reported as an unknown key.
const std::vector<TextKey>& textKeys() {
  static const std::vector<TextKey> keys = {
      {"moregameURL", &GameConfig::moregameURL, goodAddress, "an http or https address, or empty", false},
      {"offerURL", &GameConfig::offerURL, goodAddress, "an http or https address, or empty", false},
      {"offerCheckURL", &GameConfig::offerCheckURL, goodAddress, "an http or https address, or empty", false},
      {"gameName", &GameConfig::gameName, goodName, "a name of 1 to 100 characters", false},
      {"moreGamesToken", &GameConfig::moreGamesToken, goodToken, "a token without spaces", true},
      {"offerToken", &GameConfig::offerToken, goodToken, "a token without spaces", true},
      {"androidAppLink", &GameConfig::androidAppLink, goodAddress, "an http, https or market address", false},
      {"shareText", &GameConfig::shareText, goodText, "a text of at most 1024 characters", false},
      {"storePage", &GameConfig::storePage, goodAddress, "an http, https or market address", false},
      {"billingPublicKey", &GameConfig::billingPublicKey, goodBase64, "the base64 text of a public key", false},
      {"bannerPlacementId", &GameConfig::bannerPlacementId, goodToken, "a placement id without spaces", false},
      {"rewardedPlacementId", &GameConfig::rewardedPlacementId, goodToken, "a placement id without spaces", false},
      {"leaderBoardID", &GameConfig::leaderBoardID,
       [](const std::string& s) {
         // Taking unsigned char matters: std::isalnum is undefined for negative values other than
         // EOF.
         return !s.empty() && s.size() <= 100 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '_' || c == '-';
         });
       },
       "letters, digits, '_' or '-' (1 to 100)", false},
  };
  return keys;
}

// All or nothing: `out` is written only after all five entries pass, so {20000, 60000, 0, 1, 1}
// leaves every default in place instead of mixing two sets.
bool readAmounts(const platform::Json& value, std::array<int64_t, 5>& out) {
  if (!value.is_array() || value.size() != out.size()) return false;
  std::array<int64_t, 5> read{};
  for (size_t i = 0; i < out.size(); ++i) {
    const auto& v = value[i];
    // A number written with a fraction or exponent, such as 10000.0, is stored as floating point
    // and refused here.
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
      // Compared while still unsigned, so a value beyond the int64_t range is refused before the
      // cast could change it.
      if (v.get<uint64_t>() > static_cast<uint64_t>(kMaxPackChips)) return false;
      read[i] = static_cast<int64_t>(v.get<uint64_t>());
    } else {
      read[i] = v.get<int64_t>();
    }
    if (read[i] < 1 || read[i] > kMaxPackChips) return false;
  }
  out = read;
  return true;
}

}  // namespace

GameConfig GameConfigFromJson(const platform::Json& json, platform::Log& log) {
  GameConfig config;
  if (!json.is_object()) {
    log.error("configuration: not a JSON object; the built-in defaults are used");
    return config;
  }
  for (const auto& [key, value] : json.items()) {
    if (key == "Zu_Amounts") {
      if (!readAmounts(value, config.Zu_Amounts))
        log.error("configuration: Zu_Amounts must be five whole numbers from 1 to 1000000000000; the defaults are used");
      continue;
    }
    if (key == "advertLoadSeconds" || key == "advertPlaySeconds") {
      double& field = key == "advertLoadSeconds" ? config.advertLoadSeconds : config.advertPlaySeconds;
      // The type test must come first, because get<double>() throws on a text or an object. Both 0
      // and 60 are accepted.
      if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 60) {
        field = value.get<double>();
      } else {
        log.error("configuration: " + key + " must be a number of seconds from 0 to 60; the default is used");
      }
      continue;
    }
    if (key == "advertFails") {
      if (value.is_boolean()) {
        config.advertFails = value.get<bool>();
      } else {
        log.error("configuration: advertFails must be true or false; the default is used");
      }
      continue;
    }
    const auto& keys = textKeys();
    const auto it = std::find_if(keys.begin(), keys.end(), [&name = key](const TextKey& k) { return name == k.name; });
    if (it == keys.end()) {
      log.warn("configuration: unknown key " + platform::quotedForLog(key) + " ignored");
      continue;
    }
    // is_string() guards the get, which would throw on another type; the row's own check then
    // decides.
    if (value.is_string() && it->good(value.get<std::string>())) {
      config.*(it->field) = value.get<std::string>();
      continue;
    }
    // A secret's value stays out of the log even when it is malformed.
    std::string what = it->secret ? std::string(value.is_string() ? "a malformed text" : "not a text")
                                  : (value.is_string() ? "\"" + value.get<std::string>().substr(0, 80) + "\""
                                                       : platform::toText(value).substr(0, 80));
    log.error(std::string("configuration: ") + it->name + " must be " + it->expected + ", not " + what +
              "; the default is used");
  }
  return config;
}

GameConfig GameConfigFromText(const std::string& text, const std::string& source, platform::Log& log) {
  // Each key falls back on its own, so a number out of every range (1e400) costs its key only.
  const auto json = platform::parseJsonKeyByKey(text);
  if (!json) {
    log.error("configuration " + source + " is not valid JSON; the built-in defaults are used");
    return GameConfig{};
  }
  return GameConfigFromJson(*json, log);
}

std::optional<GameConfig> LoadGameConfig(const std::optional<std::filesystem::path>& file,
                                         const std::filesystem::path& dataFolder, platform::Log& log) {
  // A path given by the caller wins over the data folder's file.
  std::filesystem::path path = file ? *file : dataFolder / GameConfig::kFileName;
  const platform::ReadableFile opened(path);
  // Only the default file may be absent quietly; a named one that is missing goes on to the read
  // below.
  if (!file && opened.missing()) {
    log.info("configuration: no " + path.string() + "; the built-in defaults are used (no service addresses)");
    return GameConfig{};
  }
  if (opened && opened.size() > kMaxFileBytes) {
    log.error("configuration " + path.string() + " is over 64 KB; the built-in defaults are used");
    // A named file that cannot be used gives nullopt, so the caller can tell it from a run on
    // defaults.
    return file ? std::nullopt : std::optional<GameConfig>(GameConfig{});
  }
  std::string why;
  const auto text = opened.readAll(kMaxFileBytes, &why);
  if (!text) {
    log.error("configuration " + path.string() + " cannot be read (" + why + "); the built-in defaults are used");
    if (file) return std::nullopt;
    return GameConfig{};
  }
  log.info("configuration: " + path.string());
  // Text that was read but is not valid JSON still yields a configuration, the defaults, even for
  // a named file.
  return GameConfigFromText(*text, path.string(), log);
}
