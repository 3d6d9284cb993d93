#include "platform/prefs.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Appends to the whole name instead of replacing the extension: prefs.json with .bak gives
// prefs.json.bak.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// A path that cannot be examined counts as missing; the error code overload keeps this from
// throwing.
bool fileExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

Prefs::Prefs(Log& log) : log_(log) {}

fs::path Prefs::backupPath(const fs::path& file) { return withSuffix(file, ".bak"); }

fs::path Prefs::damagedPath(const fs::path& file, int n) {
  return withSuffix(file, ".damaged-" + std::to_string(n));
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t Prefs::getInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const auto* value = std::get_if<int32_t>(&it->second.value)) return *value;
  return def;
}

std::string Prefs::getString(std::string_view key, std::string def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const auto* value = std::get_if<std::string>(&it->second.value)) return *value;
  return def;
}

void Prefs::setInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), Entry{Value(value), {}});
  unsaved_ = true;
}

void Prefs::setString(std::string_view key, std::string value) {
  unsaved_ = true;
  // The same text again (a caller that sets every key before each save)
  // keeps the JSON form the last save made of it.
  if (const auto it = values_.find(key); it != values_.end()) {
    if (const auto* old = std::get_if<std::string>(&it->second.value); old && *old == value) return;
  }
  values_.insert_or_assign(std::string(key), Entry{Value(std::move(value)), {}});
}

void Prefs::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  unsaved_ = true;
}

void Prefs::clear() {
  if (values_.empty()) return;
  values_.clear();
  unsaved_ = true;
}

std::vector<std::string> Prefs::keys() const {
  std::vector<std::string> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) result.push_back(key);
  return result;
}

Json Prefs::toJson() const {
  Json json = Json::object();
  for (const auto& [key, entry] : values_) {
    if (const auto* number = std::get_if<int32_t>(&entry.value)) {
      json[key] = *number;
    } else {
      json[key] = std::get<std::string>(entry.value);
    }
  }
  return json;
}

namespace {

// What the pretty JSON dump writes for each byte below 0x80: the byte itself,
// a short escape (\" \\ \n ...) or \u00XX for the other control characters.
struct Escape {
  std::array<char, 8> text{};
  uint8_t size = 0;
};
constexpr std::array<Escape, 128> kEscapes = [] {
  std::array<Escape, 128> escapes{};
  constexpr char kHex[] = "0123456789abcdef";
  for (int byte = 0; byte < 128; ++byte) {
    Escape& e = escapes[static_cast<size_t>(byte)];
    if (byte < 0x20) e = {{'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]}, 6};
    else e = {{static_cast<char>(byte)}, 1};
  }
  const std::pair<char, char> shortEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'\b', 'b'}, {'\t', 't'},
                                                {'\n', 'n'}, {'\f', 'f'},   {'\r', 'r'}};
  for (const auto& [byte, letter] : shortEscapes) escapes[static_cast<size_t>(byte)] = {{'\\', letter}, 2};
  return escapes;
}();

// Appends `value` as the pretty JSON dump writes a string. The room is
// counted first, then every byte is written from the table with no branch
// to guess, so texts full of escaped quotes (stored JSON) go as fast as plain
// ones. A text with bytes above ASCII goes through the JSON library, which
// checks its UTF-8 and mends what is not.
void appendJsonString(std::string& out, std::string_view value) {
  size_t size = 0;
  unsigned char high = 0;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    high |= byte;
    size += kEscapes[byte & 0x7F].size;
  }
  if (high & 0x80) {
    nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                              Json::error_handler_t::replace);
    writer.dump(Json(std::string(value)), false, false, 0);
    return;
  }
  const size_t start = out.size();
  constexpr size_t kSlack = sizeof(Escape::text);  // each byte's table entry is copied whole
  out.resize(start + size + 2 + kSlack);
  char* at = out.data() + start;
  *at++ = '"';
  for (const char c : value) {
    const Escape& e = kEscapes[static_cast<unsigned char>(c)];
    std::memcpy(at, e.text.data(), kSlack);
    at += e.size;
  }
  *at = '"';
  out.resize(start + size + 2);
}

// Texts at least this long keep their JSON form between saves; shorter ones
// cost no more to escape again than to copy.
constexpr size_t kKeptJsonFrom = 256;

}  // namespace

void Prefs::serialiseInto(std::string& text) const {
  // The same bytes as the pretty JSON dump of toJson() (indent 2) plus a
  // newline, written straight from the values into a buffer that keeps its
  // room from one save to the next.
  text.clear();
  if (values_.empty()) {
    text = "{}\n";
    return;
  }
  text += "{\n";
  bool first = true;
  for (const auto& [key, entry] : values_) {
    if (!first) text += ",\n";
    first = false;
    text += "  ";
    appendJsonString(text, key);
    text += ": ";
    if (const auto* number = std::get_if<int32_t>(&entry.value)) {
      text += std::to_string(*number);
      continue;
    }
    const std::string& value = std::get<std::string>(entry.value);
    if (value.size() < kKeptJsonFrom) {
      appendJsonString(text, value);
      continue;
    }
    if (entry.json.empty()) appendJsonString(entry.json, value);  // never empty once made: it is quoted
    text += entry.json;
  }
  text += "\n}\n";
}

bool Prefs::parseStore(std::string_view text, const fs::path& from, Values& out) {
  const auto json = parseJson(text);
  if (!json || !json->is_object()) return false;
  out.clear();
  for (const auto& [key, value] : json->items()) {
    if (value.is_number_integer()) {
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (fits) {
        out.insert_or_assign(key, Entry{Value(value.get<int32_t>()), {}});
        continue;
      }
    } else if (value.is_string()) {
      out.insert_or_assign(key, Entry{Value(value.get<std::string>()), {}});
      continue;
    }
    log_.warn("settings: ignoring key " + quotedForLog(key) + " in " + from.string() +
              ": not a 32-bit integer or a text but " + describeJson(value));
  }
  return true;
}

// The number counts up from the store's name even when the .bak is moved: with
// prefs.json.damaged-1 taken, the next becomes prefs.json.damaged-2. A free number matters because
// rename would replace an existing file.
void Prefs::keepDamaged(const fs::path& path) {
  int n = 1;
  while (fileExists(damagedPath(file_, n))) ++n;
  const fs::path aside = damagedPath(file_, n);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    log_.error("settings: cannot move damaged " + path.string() + " aside: " + ec.message());
  } else {
    log_.warn("settings: damaged " + path.string() + " kept as " + aside.string());
  }
}

void Prefs::load(const fs::path& file) {
  file_ = file;
  values_.clear();
  onDisk_.clear();
  unsaved_ = false;

  // A temp file is what an interrupted save left; the store beside it is complete.
  for (const fs::path& leftover : {atomicTempPath(file), atomicTempPath(backupPath(file))}) {
    std::error_code ec;
    if (fs::remove(leftover, ec)) log_.info("settings: removed unfinished " + leftover.string());
  }

  if (fileExists(file)) {
    if (auto text = readFile(file, kMaxFileBytes); text && parseStore(*text, file, values_)) {
      onDisk_ = std::move(*text);
      return;
    }
    log_.error("settings: " + file.string() + " is damaged or unreadable");
    keepDamaged(file);
  }

  const fs::path backup = backupPath(file);
  if (!fileExists(backup)) {
    if (fileExists(file)) log_.error("settings: no last good copy; starting with empty settings");
    return;
  }
  if (const auto text = readFile(backup, kMaxFileBytes); text && parseStore(*text, backup, values_)) {
    log_.warn("settings: using the last good copy " + backup.string());
    unsaved_ = true;
    return;
  }
  log_.error("settings: the last good copy is damaged too; starting with empty settings");
  keepDamaged(backup);
  values_.clear();
}

// Keeps the current file as the last good copy, without copying its bytes:
// the .bak becomes a second name of the same file, and the coming rename gives
// prefs.json a new one. A current file that no longer parses is not kept, so a
// good .bak is never replaced by a damaged one.
namespace {

// True when the file holds exactly `bytes`: compared a piece at a time, so a
// large store is not read into memory whole just to learn it is unchanged.
bool fileHolds(const fs::path& path, std::string_view bytes) {
  const ReadableFile file(path);
  if (file.fd() < 0 || file.size() != bytes.size()) return false;
  std::array<char, 64 * 1024> piece;
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::pread(file.fd(), piece.data(), std::min(piece.size(), bytes.size() - at), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || bytes.compare(at, static_cast<size_t>(n), piece.data(), static_cast<size_t>(n)) != 0) return false;
    at += static_cast<size_t>(n);
  }
  // Nothing beyond: a file that grew since it was opened is not the same.
  char past = 0;
  return ::pread(file.fd(), &past, 1, static_cast<off_t>(at)) == 0;
}

bool isJsonObject(const std::optional<std::string>& text) {
  const auto parsed = text ? parseJson(*text) : std::nullopt;
  return parsed && parsed->is_object();
}

}  // namespace

bool Prefs::refreshBackup() {
  if (!fileExists(file_)) return true;
  if (keepBackup_) {
    log_.warn("settings: " + file_.string() + " held a damaged record; the last good copy is kept as it is");
    return true;
  }
  // The bytes this store last read whole or wrote are known good; anything else is checked.
  const bool known = !onDisk_.empty() && fileHolds(file_, onDisk_);
  std::optional<std::string> current;
  if (!known) current = readFile(file_, kMaxFileBytes);
  if (!known && !isJsonObject(current)) {
    log_.error("settings: " + file_.string() + " went bad since it was read");
    keepDamaged(file_);
    return true;
  }
  const fs::path backup = backupPath(file_);
  const fs::path temp = atomicTempPath(backup);
  ::unlink(temp.c_str());
  if (::link(file_.c_str(), temp.c_str()) == 0) {
    if (::rename(temp.c_str(), backup.c_str()) == 0) return true;
    ::unlink(temp.c_str());
  }
  // No hard links on this file system: copy instead.
  if (known) return writeFileAtomic(backup, onDisk_, &log_);
  return writeFileAtomic(backup, *current, &log_);
}

bool Prefs::save() {
  if (file_.empty()) {
    log_.warn("settings: save() without a file; values stay in memory");
    return false;
  }
  serialiseInto(next_);
  // A failed refresh is only logged; the new values are still written.
  if (!refreshBackup()) log_.warn("settings: could not refresh " + backupPath(file_).string());
  // On failure the values stay in memory and marked unsaved, so a later save() can try again.
  if (!writeFileAtomic(file_, next_, &log_)) {
    log_.error("settings: save to " + file_.string() + " failed; the previous store is kept");
    return false;
  }
  onDisk_.swap(next_);  // both buffers keep their room for the next save
  unsaved_ = false;
  keepBackup_ = false;
  return true;
}

std::optional<std::string> Prefs::backupString(std::string_view key) const {
  const auto text = readFile(backupPath(file_), kMaxFileBytes);
  if (!text) return std::nullopt;
  const auto json = parseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  const auto it = json->find(key);
  if (it == json->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace platform
