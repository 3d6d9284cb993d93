// A cloud restore never removes a purchase: device B buys chips, device A
// (more games) overwrites the cloud record, and B's next synchronisation
// restores A's game with B's purchase kept, in one save; a record written by
// the earlier format restores too.
#include "../platform/test_temp_folder.h"
#include "game_harness.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "services/billing/local_store.h"
#include "services/billing/rsa_signature.h"
#include "services/cloud_save_record.h"
#include "services/in_app_purchase.h"
#include "services/leaderboard_manager.h"
#include "state/wallet.h"

namespace {

class CloudPurchases : public GameHarness {
 protected:
  void startDevice(const std::filesystem::path& dataDir) {
    static const std::string key = billing::GenerateRsaKeyPem().value_or("");
    const auto storeFolder = dataDir / billing::LocalStore::kFolderName;
    std::filesystem::create_directories(storeFolder);
    if (!std::filesystem::exists(storeFolder / "store-key.pem"))
      platform::writeFileAtomic(storeFolder / "store-key.pem", std::string_view(key));
    startInLobby({.online = true, .cloudDir = cloud.path(), .dataDir = dataDir});
  }
  void setProfile(int64_t chips, int32_t played) {
    gs()._profileInfo.myInfo->chip = chips;
    gs()._profileInfo.userStatistic.totalGamePlay = played;
    gs()._profileInfo.userStatistic.totalGameWon = played / 4;
    gs().SaveData();
  }
  void sync() {
    LeaderboardManager::Inst->WriteUpdatedScore();
    run("wait 1.5");
  }
  // Signs in from the settings (a device signed in before is signed in at start) and lets the sync finish.
  void signIn() {
    run("wait 1.5");
    if (!state()["cloud"]["signedIn"].get<bool>()) {
      run("tap settings\nwait 0.6\ntap gsign\nwait 1.5");
      // A restore's alert lies over the settings: they stay open under it, for the test to read it.
      if (state()["alerts"].empty()) run("tap back\nwait 0.6");
    }
    ASSERT_TRUE(state()["cloud"]["signedIn"]);
  }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
  int64_t chipsOnDisk(const std::filesystem::path& dataDir) {
    const auto prefs = platform::parseJson(*platform::readFile(dataDir / platform::Prefs::kFileName));
    const auto profile = platform::parseJson((*prefs)["playerInfo"].get<std::string>());
    return (*profile)["myInfo"]["chip"].get<int64_t>();
  }
  std::filesystem::path saveFile() const { return cloud.path() / "saves" / "QuenzaFennick.bin"; }
  std::optional<SAVEDATA> cloudRecord() const {
    const auto bytes = platform::readFile(saveFile());
    if (!bytes) return std::nullopt;
    return cloud::DeserializeObject(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  }
  std::string alertMessage() {
    const auto s = state();
    return s["alerts"].empty() ? std::string() : s["alerts"].back()["message"].get<std::string>();
  }
  std::filesystem::path deviceA() const { return data.path() / "deviceA"; }
  std::filesystem::path deviceB() const { return data.path() / "deviceB"; }

  platform::testing::TempFolder cloud;
};

TEST_F(CloudPurchases, AGameWithMoreGamesRestoresWithThePurchasesOfThisDeviceKept) {
  const int64_t pack5 = GameConfig{}.Zu_Amounts[4];
  // Device B: 3 games, 106,000 chips, then pack 5 bought and synchronised.
  startDevice(deviceB());
  setProfile(106000, 3);
  signIn();
  run("tap chipsStore\nwait 0.6\ntap pack5\nwait 0.4\ntap confirm\nuntil Congratulations 3\ntap ok\nwait 0.5\ntap close\nwait 0.7");
  ASSERT_EQ(chips(), 106000 + pack5);
  sync();
  ASSERT_TRUE(cloudRecord());
  ASSERT_TRUE(cloudRecord()->purchases);
  EXPECT_EQ(cloudRecord()->purchases->entries().size(), 1u);
  run("quit");

  // Device A: more games, 114,000 chips: its record replaces B's in the cloud.
  startDevice(deviceA());
  setProfile(114000, 40);
  signIn();
  EXPECT_EQ(chips(), 114000);
  ASSERT_TRUE(cloudRecord());
  EXPECT_EQ(cloudRecord()->myInfo.chip, 114000);
  run("quit");

  // Device B again: A's game comes back, and B's purchase stays, in one wallet change.
  startDevice(deviceB());
  ASSERT_EQ(chips(), 106000 + pack5);
  std::vector<ChipChange> heard;
  const auto listening = gs().wallet().listen([&heard](const ChipChange& c) { heard.push_back(c); });
  signIn();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].reason, ChipReason::Restore);
  EXPECT_EQ(heard[0].before, 106000 + pack5);
  EXPECT_EQ(heard[0].after, 114000 + pack5);
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, 40);
  EXPECT_EQ(chips(), 114000 + pack5);
  EXPECT_EQ(chipsOnDisk(deviceB()), 114000 + pack5);  // saved with the restore, before any quit
  EXPECT_EQ(alertMessage(), "Congratulations!, Your previous game information restored. The " +
                                GS::FormatNumber(pack5) + " chips you bought on this device are kept.");
  EXPECT_EQ(cloudRecord()->myInfo.chip, 114000 + pack5);
  EXPECT_EQ(cloudRecord()->purchases->entries().size(), 1u);
  // A further synchronisation finds the purchase in the record: nothing added twice.
  run("tap ok\nwait 0.5");
  gs()._profileInfo.userStatistic.totalGamePlay = 2;
  sync();
  EXPECT_EQ(chips(), 114000 + pack5);
  EXPECT_EQ(alertMessage(), "Congratulations!, Your previous game information restored.");
}

// A record written before the record carried purchases: it restores, and holds none of this device's.
TEST_F(CloudPurchases, ARecordOfTheEarlierFormatRestoresAndKeepsThePurchases) {
  const int64_t pack1 = GameConfig{}.Zu_Amounts[0];
  startDevice(deviceB());
  setProfile(50000, 2);
  run("tap chipsStore\nwait 0.6\ntap pack1\nwait 0.4\ntap confirm\nuntil Congratulations 3\ntap ok\nwait 0.5\ntap close\nwait 0.7");
  ASSERT_EQ(chips(), 50000 + pack1);

  SAVEDATA old;
  old.myInfo.username = "Ada";
  old.myInfo.chip = 700000;
  old._statistics.emplace();
  old._statistics->totalGamePlay = 30;
  auto bytes = cloud::SerializeObject(old);
  // Format 1: the same payload without the purchases' presence byte.
  bytes[4] = 1;
  bytes.erase(bytes.end() - 5);
  const uint32_t length = static_cast<uint32_t>(bytes.size() - 14);
  for (int i = 0; i < 4; ++i) bytes[6 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  const uint32_t crc = cloud::crc32(std::span<const uint8_t>(bytes).subspan(10, length));
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  ASSERT_TRUE(cloud::DeserializeObject(bytes));
  std::filesystem::create_directories(saveFile().parent_path());
  ASSERT_TRUE(platform::writeFileAtomic(saveFile(), std::span<const uint8_t>(bytes)));

  signIn();
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Ada");
  EXPECT_EQ(chips(), 700000 + pack1);
  EXPECT_EQ(chipsOnDisk(deviceB()), 700000 + pack1);
}

// The purchase service takes the restore's merged ledger: its own purchases and the record's both
// count as granted from then on (a later save of the ledger keeps them all).
TEST_F(CloudPurchases, ARestoreHandsTheMergedLedgerToThePurchaseService) {
  const auto buy = [this](int pack) {
    run("tap chipsStore\nwait 0.6\ntap pack" + std::to_string(pack) +
        "\nwait 0.4\ntap confirm\nuntil Congratulations 3\ntap ok\nwait 0.5\ntap close\nwait 0.7");
  };
  startDevice(deviceA());
  setProfile(114000, 40);
  buy(1);
  signIn();
  ASSERT_TRUE(cloudRecord() && cloudRecord()->purchases);
  run("quit");

  startDevice(deviceB());
  setProfile(106000, 3);
  buy(2);
  ASSERT_EQ(state()["purchase"]["granted"], 1);
  signIn();
  EXPECT_EQ(gs()._profileInfo.userStatistic.totalGamePlay, 40);  // restored
  EXPECT_EQ(state()["purchase"]["granted"], 2);
}

}  // namespace

