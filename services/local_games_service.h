// The games service on a desktop: a local account and a cloud folder that
// stands for the player's cloud storage, behind the operations a phone's games
// service offers (sign-in, saved games with open / read / commit, leaderboard
// report and scores). Point two data folders at one cloud folder and they
// behave as two devices of one player.
//
// The cloud folder (made on first sign-in):
//   account.json                  the local account: player id and display name
//   saves/<name>.bin, <name>.json  a saved game's bytes and its metadata
//                                  (description, played minutes)
//   leaderboards/<id>.json        {"scores":[{"playerId","name","score"}]}
// Every file is replaced atomically. Results come back on the game loop after
// a short delay, as the phone's service answers; tests can make the service
// missing, slow, or fail a step. The account id is random, drawn apart from
// the game's seeded generator so signing in never changes a seeded game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/task_owner.h"

namespace platform {
class Log;
}  // namespace platform

namespace games {

struct SavedGame {
  std::string name;
  std::string description;
  int64_t playedMinutes = 0;
  bool isOpen = false;
};

struct ScoreEntry {
  int32_t rank = 0;  // 1 = best
  std::string playerId;
  std::string name;
  int64_t score = 0;
};

class LocalGamesService : public platform::TaskOwner {
 public:
  static constexpr double kReplySeconds = 0.2;
  static constexpr size_t kMaxSaveBytes = 1 << 20;
  static constexpr size_t kMaxBoardBytes = 4 << 20;
  // The best rows the scores hand out; the board's file keeps every row.
  static constexpr size_t kMaxBoardEntries = 10000;

  // `cloudFolder` is asked when the folder is first needed.
  LocalGamesService(platform::Scheduler& scheduler, platform::Log& log,
                    std::function<std::filesystem::path()> cloudFolder);

  // Whether the games service is there at all (the phone's games app).
  bool installed() const { return installed_; }
  void authenticate(std::function<void(bool success)> done);
  bool authenticated() const { return authenticated_; }
  const std::string& playerId() const { return playerId_; }
  // The name the leaderboard shows for this account.
  void setDisplayName(const std::string& name);

  // Opens (or makes, empty) the saved game; conflicts keep the longest played time.
  void open(const std::string& name, std::function<void(bool success, SavedGame game)> done);
  void read(const SavedGame& game, std::function<void(bool success, std::vector<uint8_t> bytes)> done);
  void commit(const SavedGame& game, const std::string& description, int64_t playedMinutes,
              std::vector<uint8_t> bytes, std::function<void(bool success)> done);

  void reportScore(const std::string& board, int64_t score, std::function<void(bool success)> done = {});
  // Best first.
  void loadScores(const std::string& board, std::function<void(bool success, std::vector<ScoreEntry>)> done);

  std::filesystem::path folder() const;

  // Test knobs.
  void setInstalled(bool on) { installed_ = on; }
  void setFailSignIn(bool on) { failSignIn_ = on; }
  void setFailOpen(bool on) { failOpen_ = on; }
  void setFailRead(bool on) { failRead_ = on; }
  void setReplySeconds(double s) { replySeconds_ = s; }
  // Hears every score report as it is asked for, with the name it goes under.
  using ReportHeard = std::function<void(const std::string& board, const std::string& name, int64_t score)>;
  void setOnReport(ReportHeard heard) { onReport_ = std::move(heard); }

 private:
  void reply(std::function<void()> fn);
  bool loadOrMakeAccount();
  std::filesystem::path savePath(const std::string& name, const char* extension) const;
  // Every well-formed row of the board, best first and ranked.
  std::vector<ScoreEntry> readBoard(const std::filesystem::path& file) const;

  platform::Log& log_;
  std::function<std::filesystem::path()> cloudFolder_;
  mutable std::optional<std::filesystem::path> folder_;
  bool installed_ = true;
  bool authenticated_ = false;
  bool failSignIn_ = false;
  bool failOpen_ = false;
  bool failRead_ = false;
  double replySeconds_ = kReplySeconds;
  ReportHeard onReport_;
  std::string playerId_;
  std::string displayName_ = "Player";
};

// Saved-game and leaderboard names become file names: letters, digits, '_' and '-' only.
bool safeName(const std::string& name);

}  // namespace games
