// The games service in the running game: two data folders sharing one cloud
// folder are two devices of one player. Sign-in from the settings, the
// synchronisation and its restore rule, a damaged cloud copy kept aside, the
// leaderboard, and the failure paths.
#include <fstream>
#include <limits>

#include "../platform/test_temp_folder.h"
#include "app/game_services.h"
#include "game_harness.h"
#include "lobby/leaderboard_ui.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "services/cloud_save_record.h"
#include "services/leaderboard_manager.h"

namespace {

// A damaged copy that would claim many games if it were believed.
std::vector<uint8_t> damagedClaim() {
  // The record is filled in and serialized as a whole one first, so that the later damage is the
  // sole reason for rejecting it. Its 9999 games would beat any count used in these tests.
  SAVEDATA big;
  big.myInfo.chip = 1;
  big._statistics.emplace();
  big._statistics->totalGamePlay = 9999;
  auto bytes = cloud::SerializeObject(big);
  // Flipping all eight bits guarantees that the byte changes, whatever value it had.
  bytes[12] ^= 0xFF;
  return bytes;
}

// Each test plays one or more devices of the same player by starting the game on different data
// folders. A typical run starts a device, sets the profile in memory, signs in from the settings,
// which also synchronises, and then compares the game with the record in the cloud folder. The
// profile must be set before the sign-in, because the number of games played decides which record
// wins.
class GameCloud : public GameHarness {
 protected:
  // One device: its own data folder, the shared cloud folder, online.
  void startDevice(const std::filesystem::path& dataDir) {
    startInLobby({.online = true, .cloudDir = cloud.path(), .dataDir = dataDir});
  }
  void setProfile(const std::string& name, int64_t chips, int32_t played) {
    auto& me = *gs()._profileInfo.myInfo;
    me.username = name;
    me.chip = chips;
    gs()._profileInfo.userStatistic.totalGamePlay = played;
    // Integer division: 40 games give 10 wins and 3 games give none, so wins never exceed games.
    gs()._profileInfo.userStatistic.totalGameWon = played / 4;
  }
  void signInFromSettings() {
    // The last wait covers both the sign-in and the synchronisation after it, so callers can check
    // the outcome straight away. The settings popup is left open.
    run("tap settings\nwait 0.6\ntap gsign\nwait 1.5");
    ASSERT_TRUE(state()["cloud"]["signedIn"]);
  }
  std::filesystem::path saveFile() const { return cloud.path() / "saves" / "QuenzaFennick.bin"; }
  // Reads what the cloud holds at this moment. An empty result can mean that there is no file or
  // that its bytes do not deserialize.
  std::optional<SAVEDATA> cloudRecord() const {
    const auto bytes = platform::readFile(saveFile());
    if (!bytes) return std::nullopt;
    return cloud::DeserializeObject(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  }
  bool alertShows(const std::string& title, const std::string& message) {
    // The state is kept in a variable for the whole loop; looping over a part of a temporary would
    // leave the loop with a dangling reference.
    const auto now = state();
    for (const auto& a : now["alerts"]) {
      if (a["title"] == title && a["message"] == message) return true;
    }
    return false;
  }
  std::filesystem::path deviceA() const { return data.path() / "deviceA"; }
  std::filesystem::path deviceB() const { return data.path() / "deviceB"; }

  // Lives as long as the test, so what one device saves is still there for the next. Although it
  // shares its name with the namespace, cloud::SerializeObject still works, since a name before ::
  // is looked up without regard to variables.
  platform::testing::TempFolder cloud;
};

TEST_F(GameCloud, AProfileSavedFromOneDeviceIsRestoredOnTheOther) {
  startDevice(deviceA());
  setProfile("Ada", 777000, 40);
  signInFromSettings();
  auto record = cloudRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->myInfo.username, "Ada");
  EXPECT_EQ(record->_statistics->totalGamePlay, 40);
  // The first device ends before the second starts, so they take turns with the shared folder.
  run("quit");

  startDevice(deviceB());  // a reinstall: three games on this device
  // 3 games against 40 in the cloud: the cloud copy has more and must replace this profile, chips
  // included.
  setProfile("Guest", 100000, 3);
  signInFromSettings();
  const auto& me = *gs()._profileInfo.myInfo;
  EXPECT_EQ(me.username, "Ada");
  EXPECT_EQ(me.chip, 777000);
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, 40);
  EXPECT_EQ(me.profileUrl, gs().profilePicturePath());  // the picture stays this device's
  EXPECT_TRUE(alertShows("Success", "Congratulations!, Your previous game information restored."));
  run("tap ok\nwait 0.6\ntap back\nwait 0.6");
  run("expect-text 777,000");
  // Written back unchanged.
  record = cloudRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->myInfo.chip, 777000);
  EXPECT_EQ(record->_statistics->totalGamePlay, 40);

  // The leaderboard lists the player, highlighted.
  run("tap leaderboard\nwait 1");
  auto* board = LeaderboardUI::Inst;
  ASSERT_TRUE(board);
  // Both devices signed in as the same player, so there must be one row and not two.
  EXPECT_EQ(board->rowCount(), 1u);
  EXPECT_TRUE(board->find("myRow"));
  run("expect-text \"Ada  (You)\"");
  run("tap close\nwait 0.6");
  EXPECT_FALSE(LeaderboardUI::Inst);
}

TEST_F(GameCloud, EachDataFolderGivenHasItsOwnCloudFolderByDefault) {
  // The per-user folder of this run, away from the machine's.
  platform::testing::TempFolder home;
  // Set before the game starts, so that a default folder taken from the environment would land in
  // the temporary one. It is removed again at the end of the test to keep later tests unaffected.
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const auto startOwn = [this](const std::filesystem::path& dataDir) {
    // No cloud folder is passed here; the game picks it from the data folder it was given.
    startInLobby({.online = true, .dataDir = dataDir, .gameChoosesCloud = true});
  };
  startOwn(deviceA());
  setProfile("Ada", 85000, 40);
  signInFromSettings();
  run("quit");
  EXPECT_TRUE(std::filesystem::exists(deviceA() / "cloud" / "saves" / "QuenzaFennick.bin"));

  // A fresh data folder starts fresh: nothing of the other folder's game comes back.
  startOwn(deviceB());
  signInFromSettings();
  // 100000 chips and the name Guest are a new player's values. Chips of 85000 would mean that the
  // first folder's record had come across.
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, 100000);
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Guest");
  EXPECT_FALSE(alertShows("Success", "Congratulations!, Your previous game information restored."));
  EXPECT_TRUE(std::filesystem::exists(deviceB() / "cloud" / "saves" / "QuenzaFennick.bin"));
  unsetenv("XDG_DATA_HOME");
}

TEST_F(GameCloud, EqualCountsKeepTheLocalRecordAndWriteItOverTheCloud) {
  startDevice(deviceA());
  setProfile("Ada", 500000, 7);
  signInFromSettings();
  run("quit");
  startDevice(deviceB());
  // Both sides have 7 games. A restore needs strictly more games in the cloud, so the tie keeps
  // this device's 1234 chips even though the cloud copy has 500000.
  setProfile("Bo", 1234, 7);
  signInFromSettings();
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Bo");
  EXPECT_FALSE(alertShows("Success", "Congratulations!, Your previous game information restored."));
  // The local record is also written back, so the earlier device's profile is no longer in the
  // cloud.
  EXPECT_EQ(cloudRecord()->myInfo.username, "Bo");
}

TEST_F(GameCloud, AnUnreadableCloudCopyIsKeptAsideAndNeverRestored) {
  // The folder is made by hand because no device has signed in yet, and the damaged file must be
  // waiting before the first synchronisation.
  std::filesystem::create_directories(cloud.path() / "saves");
  const auto bytes = damagedClaim();
  ASSERT_TRUE(platform::writeFileAtomic(saveFile(), std::span<const uint8_t>(bytes)));

  startDevice(deviceA());
  setProfile("Ada", 300000, 5);
  signInFromSettings();
  EXPECT_EQ(gs()._profileInfo.myInfo->chip, 300000);
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, 5);
  std::vector<std::filesystem::path> kept;
  // The part of the name after the prefix is not fixed for the test, so the file is found by its
  // prefix alone.
  for (const auto& e : std::filesystem::directory_iterator(deviceA()))
    if (e.path().filename().string().starts_with("cloud-save.damaged-")) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  // The copy set aside must hold the damaged bytes exactly as they were, not a repaired version.
  EXPECT_EQ(platform::readFile(kept[0]), std::string(bytes.begin(), bytes.end()));
  // The cloud file is readable again and holds the local record, so the next synchronisation does
  // not meet the damage again.
  EXPECT_EQ(cloudRecord()->myInfo.chip, 300000);
}

TEST_F(GameCloud, ARecordNoPlayCouldReachIsKeptAsideAndNeverRestored) {
  // Whole records with good checksums: chips at the 64-bit limit, and a saved
  // game claiming more played minutes than the clock holds.
  struct Case {
    const char* name;
    int64_t chips;
    int64_t playedMinutes;
  };
  // Each case makes one value impossible and leaves the other ordinary. Half of the 64-bit maximum
  // still fits as minutes, but overflows once multiplied by 60 to get seconds.
  const Case cases[] = {{"chips 2^63-1", std::numeric_limits<int64_t>::max(), 3},
                        {"minutes beyond the clock", 5'000'000, std::numeric_limits<int64_t>::max() / 2}};
  for (const Case& c : cases) {
    // A fresh device folder for each case keeps the count of files set aside at one; a shared
    // folder would carry over the file from the case before.
    platform::testing::TempFolder device;
    std::filesystem::remove_all(cloud.path() / "saves");
    std::filesystem::create_directories(cloud.path() / "saves");
    SAVEDATA forged;
    forged.myInfo.chip = c.chips;
    forged._statistics.emplace();
    // By the number of games alone this record would win over the device's 5, so the refusal has
    // to come from the impossible value.
    forged._statistics->totalGamePlay = 9999;
    const auto bytes = cloud::SerializeObject(forged);
    ASSERT_TRUE(platform::writeFileAtomic(saveFile(), std::span<const uint8_t>(bytes)));
    // The played minutes sit in a small JSON file beside the record, so this case has to write
    // both files.
    const std::string meta = R"({"description": "x", "playedMinutes": )" + std::to_string(c.playedMinutes) + "}";
    ASSERT_TRUE(platform::writeFileAtomic(cloud.path() / "saves" / "QuenzaFennick.json", std::string_view(meta)));

    startDevice(device.path());
    setProfile("Ada", 300000, 5);
    signInFromSettings();
    EXPECT_EQ(gs()._profileInfo.myInfo->chip, 300000) << c.name;
    EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, 5) << c.name;
    EXPECT_FALSE(alertShows("Success", "Congratulations!, Your previous game information restored.")) << c.name;
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(device.path()))
      kept += e.path().filename().string().starts_with("cloud-save.damaged-");
    EXPECT_EQ(kept, 1) << c.name;
    EXPECT_EQ(cloudRecord()->myInfo.chip, 300000) << c.name;
    // The game is stopped inside the loop because its data folder is deleted when the iteration
    // ends.
    stop();
  }
}

TEST_F(GameCloud, LeaderboardBeforeSignInOffersTheSignIn) {
  startDevice(deviceA());
  run("tap leaderboard");
  EXPECT_TRUE(alertShows("Leaderboard", "Please sign in with google play services for access leaderboard."));
  // The refusal offers the sign-in itself: the alert has a decline and a sign-in button instead of
  // the usual ok.
  EXPECT_EQ(state()["alerts"][0]["buttons"], (platform::Json{"gcancel", "gsign"}));
  run("tap gsign\nwait 1.5");
  EXPECT_TRUE(state()["cloud"]["signedIn"]);
  run("tap leaderboard\nwait 1");
  EXPECT_TRUE(LeaderboardUI::Inst);
}

TEST_F(GameCloud, ServiceMissingOrFailingSignIn) {
  startDevice(deviceA());
  auto& manager = app->services().leaderboard();
  // The service is switched through three conditions in one run: not installed, installed but
  // failing, and working again. The settings popup stays open throughout, so later taps need no
  // reopening.
  manager.service().setInstalled(false);
  run("tap settings\nwait 0.6\ntap gsign\nwait 1");
  // A missing service is stored as a declined sign-in, the same 0 that the decline button writes.
  EXPECT_EQ(gs().host().prefs.getInt("playgames", -1), 0);
  EXPECT_EQ(toasts().back().text, "Google play services required for save your game progress & information.");

  manager.service().setInstalled(true);
  manager.service().setFailSignIn(true);
  run("tap gsign\nwait 1");
  EXPECT_TRUE(manager.isAuthenticateFail);
  EXPECT_EQ(toasts().back().text, "Google play services not authenticate.");
  // The service would accept a sign-in from here on, so what blocks the next tap is the failure
  // remembered by the manager.
  manager.service().setFailSignIn(false);
  const size_t toastCount = toasts().size();
  run("tap gsign\nwait 1");  // no second attempt in this run
  EXPECT_FALSE(state()["cloud"]["signedIn"]);
  // The blocked tap must be silent: neither a sign-in nor another toast.
  EXPECT_EQ(toasts().size(), toastCount);
  manager.AuthenticateANDShowLeaderboard();
  EXPECT_EQ(toasts().back().text, "Leaderboard not available. Please try again later");
}

TEST_F(GameCloud, OfflineTheSettingsSignInOnlyShowsTheToast) {
  // Online is left out, so this device starts without internet although it has a cloud folder.
  startInLobby({.cloudDir = cloud.path()});
  run("tap settings\nwait 0.6\ntap gsign\nwait 1");
  EXPECT_EQ(toasts().back().text, "Please check your internet connection!");
  EXPECT_FALSE(state()["cloud"]["signedIn"]);
  // No account file may appear, which shows that the attempt ended before it reached the service's
  // folder.
  EXPECT_FALSE(std::filesystem::exists(cloud.path() / "account.json"));
}

}  // namespace
