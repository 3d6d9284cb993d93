// The stored settings: one key-value store where each key holds either a
// 32-bit integer or a text. Values change in memory only; save() makes them
// durable. On disk it is one human-readable JSON object, "prefs.json" in the
// data folder, pretty-printed with keys sorted: numbers are the integer keys,
// strings the text keys.
//
// Durability: save() writes a temp file, flushes it, and renames it over
// prefs.json; before that the previous file is kept as "prefs.json.bak". So a
// crash at any moment leaves the complete old or the complete new store, and
// there is always a last good copy: a file that is not a JSON object, or that a
// caller flagged (keepBackupAtNextSave), never becomes the .bak. On load a damaged prefs.json is logged,
// moved aside as "prefs.json.damaged-<n>" (never deleted) and the .bak is used.
// Entries of another kind (booleans, fractions, lists, integers beyond 32 bits)
// are logged and ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/json.h"

namespace platform {

class Log;

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";
  // A store (or its .bak) larger than this is not ours: it is read as damaged.
  static constexpr std::size_t kMaxFileBytes = 256u << 20;

  explicit Prefs(Log& log);

  // Reads the store from `file` (normally dataDir() / kFileName) and remembers
  // it for save(). A missing file gives an empty store. Replaces what is in memory.
  void load(const std::filesystem::path& file);

  bool hasKey(std::string_view key) const;
  // The stored value, or `def` when the key is absent or holds the other kind.
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  std::string getString(std::string_view key, std::string def = "") const;
  // A set replaces the key's value and its kind.
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string value);
  void deleteKey(std::string_view key);
  void clear();

  // Writes everything to the file given to load(). False (logged) when the
  // store has no file or the write failed; the old file then stays intact.
  bool save();

  // The text key `key` of the last good copy on disk (prefs.json.bak), or
  // nullopt when there is no such copy or key. For a caller whose record in
  // the current store turned out damaged.
  std::optional<std::string> backupString(std::string_view key) const;
  // The file on disk holds something its caller could not load: the next
  // save() must not make it the last good copy. Lifted by that save.
  void keepBackupAtNextSave() { keepBackup_ = true; }

  // Sorted key names.
  std::vector<std::string> keys() const;
  // {"key": value, ...}: integers as JSON numbers, texts as JSON strings.
  Json toJson() const;

  const std::filesystem::path& file() const { return file_; }
  // True after a set or delete that save() has not yet written.
  bool unsaved() const { return unsaved_; }

  static std::filesystem::path backupPath(const std::filesystem::path& file);
  static std::filesystem::path damagedPath(const std::filesystem::path& file, int n);

 private:
  using Value = std::variant<int32_t, std::string>;
  // A value and, for a long text, its JSON form as the last save wrote it
  // (quoted and escaped), so a save escapes again only the texts that changed.
  // Any new value makes a new Entry, which starts with no JSON form.
  struct Entry {
    Value value;
    mutable std::string json;
  };
  using Values = std::map<std::string, Entry, std::less<>>;

  // Parses the store text into `out`; false when it is not a JSON object.
  bool parseStore(std::string_view text, const std::filesystem::path& from, Values& out);
  void keepDamaged(const std::filesystem::path& path);
  bool refreshBackup();
  void serialiseInto(std::string& text) const;

  Log& log_;
  std::filesystem::path file_;
  Values values_;
  bool unsaved_ = false;
  bool keepBackup_ = false;
  // The text on disk as last read whole or written, and the buffer the next save is written into.
  std::string onDisk_, next_;
};

}  // namespace platform
