// LeaderboardManager: the player's optional link to the games service. Once
// signed in it keeps a copy of the identity record and statistics in the
// saved game "QuenzaFennick", restores that copy on a device whose own record
// shows fewer games played, reports the chips to the leaderboard and opens
// the leaderboard screen.
//
// The leaderboard hears the wallet: every change of the chips that reached the
// disk is reported (while signed in) with the balance after it, so the board
// ranks players by their chips now; the sign-in reports them once more, and a
// new name or picture from the profile screen is reported by that screen.
//
// Sign-in (AuthenticateGplusService): none while signed in or after a failed
// attempt in this run; with the games service missing, playgames = 0 and the
// toast "Google play services required for save your game progress &
// information."; a failure blocks further attempts (toast "Google play
// services not authenticate."); a success synchronises.
//
// Synchronisation (WriteUpdatedScore): open -> read -> restore when the local
// totalGamePlay is below the cloud record's (identity and statistics only; the
// picture, roster, level and quests stay local; then the lobby refreshes and
// the "Success" alert shows) -> commit the local identity and statistics,
// with the granted purchases whose chips they hold.
// A restore never removes a purchase: the chips of every purchase this
// device's ledger holds and the record does not are added to the record's,
// the ledger keeps both sides' purchases, and all of it is saved at once (a
// save that fails undoes the restore and writes nothing to the cloud); the
// alert then also names the chips kept. A record of the earlier format holds
// no purchases.
// An open or read failure stops it. An empty saved game (a new account) is
// simply written. A saved game that is not empty but cannot be read as a
// record is never restored: its bytes are kept in the data folder as
// "cloud-save.damaged-<date>.bin" before the local record replaces them.
// Each commit adds one minute to the saved game's played time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud_save_record.h"
#include "services/local_games_service.h"
#include "services/service_host.h"

class InAppPurchase;

class LeaderboardManager {
 public:
  static LeaderboardManager* Inst;
  static constexpr const char* kGamesApp = "com.google.android.play.games";

  LeaderboardManager(games::LocalGamesService& service, ServiceHost host, std::string leaderBoardID);
  ~LeaderboardManager();
  LeaderboardManager(const LeaderboardManager&) = delete;
  LeaderboardManager& operator=(const LeaderboardManager&) = delete;

  bool socialAuthenitcated() const { return service_.authenticated(); }
  // The games app (here: the local games service) is present.
  bool gamesAppInstalled() const { return service_.installed(); }

  void AuthenticateGplusService();
  // The sign-in the lobby, the settings and the alerts ask for: only when
  // online and the games service runs; otherwise nothing.
  static void AuthenticateGPG();
  void WriteUpdateData();
  void WriteUpdatedScore();
  void UpdateDetails();
  void AuthenticateANDReport(int64_t score);
  void AuthenticateANDShowLeaderboard();
  void ReadSavedGame(const std::string& filename, std::function<void(bool, games::SavedGame)> callback);
  void WriteSavedGame(const games::SavedGame& game, std::vector<uint8_t> bytes, std::function<void(bool)> callback);

  const std::string saveGame = "QuenzaFennick";
  std::string leaderBoardID;
  SAVEDATA savedCloudDetail;
  bool isAuthenticateFail = false;

  // Set by the screen layer: our leaderboard screen, and an alert under the
  // lobby (or the match screen when no lobby exists).
  std::function<void()> showLeaderboardScreen;
  std::function<void(const std::string& title, const std::string& message)> showAlert;

  games::LocalGamesService& service() { return service_; }
  // The purchase service, once the store has started (its ledger goes with the cloud record
  // and takes a restore's merge); none before: the stored ledger is read instead.
  void usePurchases(InAppPurchase* purchases) { purchases_ = purchases; }

  // The chips of the purchases in `local` that `record` does not hold (all of them without a record ledger).
  static int64_t PurchasesMissingFrom(const billing::GrantedLedger& local,
                                      const std::optional<billing::GrantedLedger>& record);

 private:
  void onSignIn(bool success);
  void synchronise(const games::SavedGame& game, const std::vector<uint8_t>& bytes);
  void keepAside(const std::vector<uint8_t>& bytes);
  // Takes `cloud` as the profile; false (nothing changed) when it could not be saved.
  bool restore(const SAVEDATA& cloud);
  billing::GrantedLedger localLedger() const;

  int64_t restoredPurchaseChips_ = 0;

  void toast(const std::string& text);

  games::LocalGamesService& service_;
  ServiceHost host_;
  InAppPurchase* purchases_ = nullptr;
  std::shared_ptr<void> chipChanges_;
};
