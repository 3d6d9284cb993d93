/*
 * Keeps a player account, saved games and leaderboards as files under one cloud folder, and
 * answers requests later through reply. A successful authenticate has to come first: open, read,
 * commit, reportScore and loadScores test authenticated_ when their delayed task runs, not when
 * they are called. A saved game must go through open, because read and commit refuse a SavedGame
 * whose isOpen is false. A score report reads the whole board, changes the player's row and writes
 * the board back.
 */
#include "services/local_games_service.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"

namespace games {
namespace {

std::optional<platform::Json> readJsonFile(const std::filesystem::path& file, size_t cap) {
  const auto text = platform::readFile(file, cap);
  if (!text) return std::nullopt;
  auto json = platform::parseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  return json;
}

}  // namespace

bool safeName(const std::string& name) {
  if (name.empty() || name.size() > 100) return false;
  // std::isalnum is undefined for negative values other than EOF, and a plain char may be signed,
  // so each one is cast first. Refusing dots and slashes keeps a name from leaving its folder.
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

LocalGamesService::LocalGamesService(platform::Scheduler& scheduler, platform::Log& log,
                                     std::function<std::filesystem::path()> cloudFolder)
    : TaskOwner(scheduler), log_(log), cloudFolder_(std::move(cloudFolder)) {}

std::filesystem::path LocalGamesService::folder() const {
  // The provider is asked once and its answer kept, so a later change of its result does not move
  // this object's files.
  if (!folder_) folder_ = cloudFolder_();
  return *folder_;
}

void LocalGamesService::reply(std::function<void()> fn) {
  after(replySeconds_, std::move(fn), platform::TimeKind::Real, "reply");
}

bool LocalGamesService::loadOrMakeAccount() {
  std::error_code ec;
  std::filesystem::create_directories(folder() / "saves", ec);
  std::filesystem::create_directories(folder() / "leaderboards", ec);
  if (ec) {
    log_.warn("games service: cannot make the cloud folder " + folder().string() + ": " + ec.message());
    return false;
  }
  const auto file = folder() / "account.json";
  if (auto account = readJsonFile(file, 64 << 10)) {
    const auto id = account->find("playerId");
    // The stored id counts only when it is text and passes safeName; otherwise control falls
    // through to a new account. A displayName of another type does not spoil the account, it just
    // leaves the present name in place.
    if (id != account->end() && id->is_string() && safeName(id->get<std::string>())) {
      playerId_ = id->get<std::string>();
      const auto name = account->find("displayName");
      if (name != account->end() && name->is_string()) displayName_ = name->get<std::string>();
      return true;
    }
    log_.warn("games service: " + file.string() + " is damaged; a new account is made");
  }
  char id[24];
  // The id is "p" and 16 hex digits with leading zeros kept, so 255 gives "p00000000000000ff".
  // That is 17 characters and a terminator, which fits the 24-byte buffer, and every character
  // passes safeName on the next load.
  std::snprintf(id, sizeof id, "p%016llx", static_cast<unsigned long long>(platform::Random(std::random_device{}()).next()));
  playerId_ = id;
  const platform::Json account = {{"playerId", playerId_}, {"displayName", displayName_}};
  // When the account cannot be written the sign-in fails too, so no session runs under an id that
  // was not stored.
  return platform::writeFileAtomic(file, platform::toText(account, 2), &log_);
}

void LocalGamesService::authenticate(std::function<void(bool)> done) {
  reply([this, done = std::move(done)] {
    // The order matters: with the service missing or set to fail, loadOrMakeAccount is not reached
    // and no folder or account is made.
    const bool ok = installed_ && !failSignIn_ && loadOrMakeAccount();
    // Set before done runs, so the callback can already make requests that need the sign-in. A
    // failed attempt also ends an earlier sign-in.
    authenticated_ = ok;
    done(ok);
  });
}

void LocalGamesService::setDisplayName(const std::string& name) {
  if (name == displayName_) return;
  displayName_ = name;
  // Before sign-in the name is held in memory only: a new account is written with it, while a
  // displayName in an existing account file replaces it. Board rows are not touched here; the
  // player's row takes the name at the next reportScore.
  if (!authenticated_) return;
  const platform::Json account = {{"playerId", playerId_}, {"displayName", displayName_}};
  platform::writeFileAtomic(folder() / "account.json", platform::toText(account, 2), &log_);
}

std::filesystem::path LocalGamesService::savePath(const std::string& name, const char* extension) const {
  return folder() / "saves" / (name + extension);
}

void LocalGamesService::open(const std::string& name, std::function<void(bool, SavedGame)> done) {
  reply([this, name, done = std::move(done)] {
    SavedGame game;
    game.name = name;
    if (!authenticated_ || failOpen_ || !safeName(name)) {
      done(false, game);
      return;
    }
    // One folder holds one copy, so there is never a conflict to resolve here.
    if (auto meta = readJsonFile(savePath(name, ".json"), 64 << 10)) {
      // Metadata is optional: without it the game opens with 0 minutes and an empty description,
      // as a new one does. Fields of the wrong type are skipped, and negative minutes become 0.
      const auto minutes = meta->find("playedMinutes");
      if (minutes != meta->end() && minutes->is_number_integer()) game.playedMinutes = std::max<int64_t>(0, *minutes);
      const auto description = meta->find("description");
      if (description != meta->end() && description->is_string()) game.description = *description;
    }
    game.isOpen = true;
    done(true, game);
  });
}

void LocalGamesService::read(const SavedGame& game, std::function<void(bool, std::vector<uint8_t>)> done) {
  reply([this, game, done = std::move(done)] {
    if (!authenticated_ || failRead_ || !game.isOpen) {
      done(false, {});
      return;
    }
    const auto file = savePath(game.name, ".bin");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      done(true, {});  // a new saved game is empty
      return;
    }
    // Unlike the missing file above, a file that exists but gives no bytes is a failure, so the
    // caller cannot take it for a new, empty saved game and commit over it.
    const auto bytes = platform::readFile(file, kMaxSaveBytes);
    if (!bytes) {
      done(false, {});
      return;
    }
    done(true, std::vector<uint8_t>(bytes->begin(), bytes->end()));
  });
}

void LocalGamesService::commit(const SavedGame& game, const std::string& description, int64_t playedMinutes,
                               std::vector<uint8_t> bytes, std::function<void(bool)> done) {
  reply([this, game, description, playedMinutes, bytes = std::move(bytes), done = std::move(done)] {
    bool ok = authenticated_ && game.isOpen && bytes.size() <= kMaxSaveBytes;
    // The bytes go first and the metadata follows only once they are written, so new metadata
    // never describes bytes that were not saved. A false result can still mean the new bytes are
    // in place, when only the metadata write failed.
    ok = ok && platform::writeFileAtomic(savePath(game.name, ".bin"), std::span<const uint8_t>(bytes), &log_);
    const platform::Json meta = {{"description", description}, {"playedMinutes", playedMinutes}};
    ok = ok && platform::writeFileAtomic(savePath(game.name, ".json"), platform::toText(meta, 2), &log_);
    if (done) done(ok);
  });
}

std::vector<ScoreEntry> LocalGamesService::readBoard(const std::filesystem::path& file) const {
  std::vector<ScoreEntry> entries;
  const auto json = readJsonFile(file, kMaxBoardBytes);
  if (!json) return entries;
  const auto scores = json->find("scores");
  if (scores == json->end() || !scores->is_array()) return entries;
  for (const auto& s : *scores) {
    if (!s.is_object()) continue;
    const auto id = s.find("playerId"), name = s.find("name"), score = s.find("score");
    if (id == s.end() || !id->is_string() || name == s.end() || !name->is_string() || score == s.end() ||
        !score->is_number_integer())
      continue;
    entries.push_back({0, *id, *name, *score});
  }
  // Equal scores keep their order in the file and still get different ranks: 50, 80, 80 becomes
  // 80, 80, 50 with ranks 1, 2, 3.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  for (size_t i = 0; i < entries.size(); ++i) entries[i].rank = static_cast<int32_t>(i + 1);
  return entries;
}

void LocalGamesService::reportScore(const std::string& board, int64_t score, std::function<void(bool)> done) {
  // Called at once, before the delay and the sign-in and name checks, so the listener also hears
  // reports that are then refused.
  if (onReport_) onReport_(board, displayName_, score);
  reply([this, board, score, done = std::move(done)] {
    bool ok = authenticated_ && safeName(board);
    if (ok) {
      const auto file = folder() / "leaderboards" / (board + ".json");
      std::error_code ec;
      // readBoard gives no rows for a missing board and for a damaged one alike, so the two are
      // told apart here and only the damaged one is moved aside.
      if (std::filesystem::exists(file, ec) && !readJsonFile(file, kMaxBoardBytes)) {
        // Never write over a board we could not read: keep it for the operator.
        auto aside = file;
        aside += ".damaged";
        std::filesystem::rename(file, aside, ec);
        log_.warn("games service: leaderboard " + file.string() + " was damaged; kept as " + aside.string());
      }
      auto entries = readBoard(file);
      auto mine = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.playerId == playerId_; });
      if (mine == entries.end()) {
        entries.push_back({0, playerId_, displayName_, score});
      } else {
        mine->name = displayName_;
        // The latest score wins even when it is lower: 500 followed by 200 leaves 200.
        mine->score = score;
      }
      platform::Json scores = platform::Json::array();
      // The rank is left out and the rows are not sorted again after the change, because readBoard
      // works out both on each load.
      for (const auto& e : entries) scores.push_back({{"playerId", e.playerId}, {"name", e.name}, {"score", e.score}});
      ok = platform::writeFileAtomic(file, platform::toText(platform::Json{{"scores", scores}}, 2), &log_);
    }
    if (done) done(ok);
  });
}

void LocalGamesService::loadScores(const std::string& board,
                                   std::function<void(bool, std::vector<ScoreEntry>)> done) {
  reply([this, board, done = std::move(done)] {
    if (!authenticated_ || !safeName(board)) {
      done(false, {});
      return;
    }
    auto entries = readBoard(folder() / "leaderboards" / (board + ".json"));
    // The rows are already sorted, so the cut takes the lowest scores and the remaining ranks stay
    // right. The player's own row can be among those cut.
    if (entries.size() > kMaxBoardEntries) entries.resize(kMaxBoardEntries);
    done(true, std::move(entries));
  });
}

}  // namespace games
