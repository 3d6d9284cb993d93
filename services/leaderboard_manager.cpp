#include "services/leaderboard_manager.h"

#include <algorithm>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "services/in_app_purchase.h"
#include "state/format_number.h"
#include "state/saturating.h"

LeaderboardManager* LeaderboardManager::Inst = nullptr;

LeaderboardManager::LeaderboardManager(games::LocalGamesService& service, ServiceHost host, std::string id)
    : leaderBoardID(std::move(id)), service_(service), host_(std::move(host)) {
  Inst = this;
  savedCloudDetail = SAVEDATA{};
  chipChanges_ = host_.wallet.listen([this](const ChipChange& change) { AuthenticateANDReport(change.after); });
}

LeaderboardManager::~LeaderboardManager() {
  // A newer manager may already have taken over Inst; clearing it then would lose that one.
  if (Inst == this) Inst = nullptr;
  // Replies still on their way would call into us.
  service_.cancelAll();
}

void LeaderboardManager::AuthenticateGplusService() {
  if (socialAuthenitcated() || isAuthenticateFail) return;
  if (gamesAppInstalled()) {
    service_.authenticate([this](bool success) { onSignIn(success); });
    return;
  }
  host_.prefs.setInt("playgames", 0);
  host_.prefs.save();
  toast("Google play services required for save your game progress & information.");
}

void LeaderboardManager::AuthenticateGPG() {
  if (Inst && Inst->host_.online()) Inst->AuthenticateGplusService();
}

void LeaderboardManager::toast(const std::string& text) {
  if (host_.toast) host_.toast(text, 2);
}

void LeaderboardManager::onSignIn(bool success) {
  if (!success) {
    isAuthenticateFail = true;
    toast("Google play services not authenticate.");
    return;
  }
  host_.log.info("games service: signed in as " + service_.playerId());
  if (!socialAuthenitcated()) return;
  WriteUpdatedScore();
  // The lobby's report before the sign-in went nowhere: the board gets the chips now.
  AuthenticateANDReport(host_.profile.myInfo->chip);
}

void LeaderboardManager::WriteUpdateData() {
  if (socialAuthenitcated()) WriteUpdatedScore();
}

void LeaderboardManager::ReadSavedGame(const std::string& filename,
                                       std::function<void(bool, games::SavedGame)> callback) {
  service_.open(filename, std::move(callback));
}

void LeaderboardManager::WriteSavedGame(const games::SavedGame& game, std::vector<uint8_t> bytes,
                                        std::function<void(bool)> callback) {
  const std::string description = "Saved at: " + host_.clock.now().format();
  service_.commit(game, description, game.playedMinutes + 1, std::move(bytes), std::move(callback));
}

void LeaderboardManager::WriteUpdatedScore() {
  // Each step starts only in the reply of the one before. The inner callback copies game because
  // the outer one has returned by the time read answers.
  ReadSavedGame(saveGame, [this](bool opened, games::SavedGame game) {
    if (!opened) return;
    service_.read(game, [this, game](bool read, std::vector<uint8_t> bytes) {
      if (!read) return;
      synchronise(game, bytes);
    });
  });
}

billing::GrantedLedger LeaderboardManager::localLedger() const {
  if (purchases_) return purchases_->ledger();
  billing::GrantedLedger ledger;
  ledger.read(host_.prefs.getString(InAppPurchase::kLedgerKey));
  return ledger;
}

int64_t LeaderboardManager::PurchasesMissingFrom(const billing::GrantedLedger& local,
                                                 const std::optional<billing::GrantedLedger>& record) {
  int64_t chips = 0;
  for (const auto& p : local.entries()) {
    // A record that carries no purchases (written before they were kept) holds none of them.
    if (record && record->holds(p.token, p.timeMs)) continue;
    addSaturating(chips, p.chips);
  }
  return chips;
}

bool LeaderboardManager::restore(const SAVEDATA& cloud) {
  ProfileData& profile = host_.profile;
  auto& prefs = host_.prefs;
  const PlayerDetail detailBefore = *profile.myInfo;
  const UserStatistics statisticsBefore = profile.userStatistic;
  const bool hadLedger = prefs.hasKey(InAppPurchase::kLedgerKey), hadFb = prefs.hasKey("FBLOGIN");
  const std::string ledgerBefore = prefs.getString(InAppPurchase::kLedgerKey), fbBefore = prefs.getString("FBLOGIN");

  // A restore never removes a purchase: the chips of every purchase credited
  // here that the record does not hold are added to the record's, and the
  // ledger keeps both sides' purchases.
  const billing::GrantedLedger local = localLedger();
  const int64_t kept = PurchasesMissingFrom(local, cloud.purchases);
  billing::GrantedLedger merged = local;
  if (cloud.purchases) merged.merge(*cloud.purchases);

  // The record is shared by the seats: change it in place. The picture stays this device's,
  // and the chips move to the record's (with the kept purchases') through the wallet below.
  *profile.myInfo = cloud.myInfo;
  profile.myInfo->chip = detailBefore.chip;
  profile.myInfo->profileUrl = host_.profilePicturePath;
  int64_t restored = cloud.myInfo.chip;
  addSaturating(restored, kept);
  profile.myInfo->highChip = std::max(profile.myInfo->highChip, restored);
  profile.userStatistic = *cloud._statistics;
  if (profile.myInfo->isFBLogin) prefs.setString("FBLOGIN", "yes");
  prefs.setString(InAppPurchase::kLedgerKey, platform::toText(merged.toJson()));
  // One wallet change, whose one save carries all of it (both balances are at least 0: no overflow).
  if (!host_.wallet.change(restored - detailBefore.chip, ChipReason::Restore)) {
    *profile.myInfo = detailBefore;
    profile.userStatistic = statisticsBefore;
    auto put = [&prefs](const char* key, bool had, const std::string& text) {
      if (had) {
        prefs.setString(key, text);
      } else {
        prefs.deleteKey(key);
      }
    };
    put(InAppPurchase::kLedgerKey, hadLedger, ledgerBefore);
    put("FBLOGIN", hadFb, fbBefore);
    if (host_.restageSave) host_.restageSave();
    host_.log.error("games service: the restored game could not be saved; this device's game stays");
    return false;
  }
  if (purchases_) purchases_->adoptLedger(std::move(merged));
  restoredPurchaseChips_ = kept;
  UpdateDetails();
  return true;
}

void LeaderboardManager::synchronise(const games::SavedGame& opened, const std::vector<uint8_t>& bytes) {
  ProfileData& profile = host_.profile;
  games::SavedGame game = opened;
  std::string why;
  std::optional<SAVEDATA> record;
  if (!cloud::playedMinutesPossible(game.playedMinutes, host_.clock.now())) {
    // Kept aside like a damaged record; this device's count starts again.
    why = "played minutes beyond the clock";
    game.playedMinutes = 0;
  } else {
    record = cloud::DeserializeObject(bytes, &why);
  }
  if (record) {
    savedCloudDetail = std::move(*record);
    const auto& cloudStats = savedCloudDetail._statistics;
    if (cloudStats && profile.userStatistic.totalGamePlay < cloudStats->totalGamePlay && !restore(savedCloudDetail)) {
      // Not restored, and the record in the cloud is not replaced either: the next synchronisation tries again.
      return;
    }
  } else {
    host_.log.info("games service: the saved game holds no record (" + why + ")");
    if (!bytes.empty()) keepAside(bytes);
  }
  savedCloudDetail.myInfo = *profile.myInfo;
  savedCloudDetail._statistics = profile.userStatistic;
  // The purchases whose chips this device's record holds go with it.
  savedCloudDetail.purchases = localLedger();
  WriteSavedGame(game, cloud::SerializeObject(savedCloudDetail), {});
}

void LeaderboardManager::keepAside(const std::vector<uint8_t>& bytes) {
  std::string stamp = host_.clock.now().format();
  std::replace(stamp.begin(), stamp.end(), ' ', '_');
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  auto file = host_.dataDir / ("cloud-save.damaged-" + stamp + ".bin");
  for (int n = 2; std::filesystem::exists(file); ++n)
    file = host_.dataDir / ("cloud-save.damaged-" + stamp + "-" + std::to_string(n) + ".bin");
  if (platform::writeFileAtomic(file, std::span<const uint8_t>(bytes), &host_.log))
    host_.log.warn("games service: an unreadable saved game was kept as " + file.string());
}

void LeaderboardManager::UpdateDetails() {
  if (host_.profileChanged) host_.profileChanged();
  std::string message = "Congratulations!, Your previous game information restored.";
  if (restoredPurchaseChips_ > 0)
    message += " The " + FormatNumber(restoredPurchaseChips_) + " chips you bought on this device are kept.";
  restoredPurchaseChips_ = 0;
  if (showAlert) showAlert("Success", message);
}

void LeaderboardManager::AuthenticateANDReport(int64_t score) {
  if (!socialAuthenitcated()) return;
  service_.setDisplayName(host_.profile.myInfo->username);
  service_.reportScore(leaderBoardID, score);
}

void LeaderboardManager::AuthenticateANDShowLeaderboard() {
  if (socialAuthenitcated()) {
    if (showLeaderboardScreen) showLeaderboardScreen();
    return;
  }
  toast("Leaderboard not available. Please try again later");
}
