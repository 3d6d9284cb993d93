// GS start-up and persistence on a real data folder: first run, stored
// profiles, level keys, the roster, damaged profiles, save and restart,
// pause then kill.
#include <algorithm>
#include <fstream>

#include "../platform/test_picture_samples.h"
#include "gs_fixture.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "state/robot_roster.h"

namespace {

// Reads the expected robots from the same file GS uses, so the tests keep working when the roster
// is edited. It needs that file to be readable, as the result is dereferenced unchecked.
std::vector<PlayerRef> shippedRoster(const GS& gs) {
  return parseRoster(*platform::readFile(gs.rosterPath())).robots;
}

// Finds the copies kept of damaged profiles by the start of their name; rfind with position 0 only
// matches there. The list is sorted because a directory iterator promises no order.
std::vector<std::filesystem::path> damagedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("playerInfo.damaged-", 0) == 0) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

using GSStartUp = GSFixture;

TEST_F(GSStartUp, FirstRun) {
  GS& g = start();
  EXPECT_EQ(GS::Inst, &g);
  const PlayerDetail& me = *g._profileInfo.myInfo;
  EXPECT_EQ(me.username, "Guest");
  EXPECT_EQ(me.chip, 100000);
  EXPECT_EQ(me.id, 0);
  EXPECT_EQ(me.profileUrl, (data.path() / "profilepic.png").string());
  EXPECT_EQ(g.profilePicturePath(), me.profileUrl);

  const auto roster = shippedRoster(g);
  ASSERT_GE(roster.size(), 5u);
  ASSERT_EQ(g._profileInfo.RoboPlayerDetails.size(), roster.size());
  for (size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(g._profileInfo.RoboPlayerDetails[i]->id, roster[i]->id);
    EXPECT_EQ(g._profileInfo.RoboPlayerDetails[i]->username, roster[i]->username);
    EXPECT_EQ(g._profileInfo.RoboPlayerDetails[i]->chip, roster[i]->chip);
  }

  ASSERT_TRUE(g.profilePicture());
  ASSERT_TRUE(g.defaultPicture());
  // The default is shown in memory from the start, before any picture file has been written.
  EXPECT_EQ(g.profilePicture(), g.defaultPicture());
  EXPECT_EQ(g.iconPath(), (data.path() / "icon.png").string());
  // The picture and the icon files wait until the first frame is on screen,
  // and so do the card faces and portraits: its update runs first, they are
  // read and written in the second frame.
  for (int frame = 1; frame <= 2; ++frame) {
    // Checked before each frame: in the first pass no frame has run, in the second one has. Only
    // after the second advance, when the loop ends, may the files and pictures be there.
    EXPECT_FALSE(std::filesystem::exists(g.profilePicturePath())) << "frame " << frame;
    EXPECT_FALSE(std::filesystem::exists(g.iconPath())) << "frame " << frame;
    EXPECT_TRUE(g.cardFacePictures().empty() && g.OneDeckCard.empty() && g.avatars().empty()) << "frame " << frame;
    scheduler.advance(1.0 / 60);
  }
  // The written files must equal the shipped ones byte for byte.
  EXPECT_EQ(platform::readFile(g.profilePicturePath()), platform::readFile(assets / "ui" / "default_profile.png"));
  EXPECT_EQ(platform::readFile(g.iconPath()), platform::readFile(assets / "ui" / "icon.png"));

  EXPECT_EQ(g.currentLevel, 1);
  EXPECT_EQ(g.CurrentLevelChips, 0);
  EXPECT_TRUE(g.firstInQuest());
  EXPECT_TRUE(g.DailyQuests.empty());
  EXPECT_FLOAT_EQ(g.storedVersion(), 0.0f);
  EXPECT_TRUE(g.soundOn());
  EXPECT_TRUE(g.vibrationOn());
  EXPECT_EQ(g.session(), GameSession::None);
  EXPECT_EQ(g.cardFacePictures().size(), 52u);
  EXPECT_EQ(g.OneDeckCard, g.cardFacePictures());
  EXPECT_TRUE(g.avatarFor(roster[0]->id));
  // 0 is the id of the player, who has no robot portrait.
  EXPECT_FALSE(g.avatarFor(0));
  EXPECT_EQ(g.numOfPlayer, 0);
  EXPECT_EQ(g._tableInfo.deckCount, 1);
  // Nothing is stored by the start-up of a first run; the fresh roster counts as rebuilt.
  EXPECT_FALSE(prefs->hasKey("playerInfo"));
  EXPECT_EQ(prefs->getInt("isRoboUpdate"), 1);
}

// The stored profile has no isRoboUpdate key, which makes the start-up replace its robots and keep
// the player's own data. The stale robot 99 must vanish, while the 5555 chips and the name stay.
TEST_F(GSStartUp, StoredProfileWithoutRosterVersionGetsTheRosterOnce) {
  ProfileData old;
  old.myInfo->chip = 5555;
  old.myInfo->username = "Mina";
  auto stale = std::make_shared<PlayerDetail>();
  stale->id = 99;
  old.RoboPlayerDetails.push_back(stale);
  store([&](platform::Prefs& p) { p.setString("playerInfo", profileToText(old)); });

  GS& g = start();
  EXPECT_EQ(g._profileInfo.myInfo->chip, 5555);
  EXPECT_EQ(g._profileInfo.myInfo->username, "Mina");
  const auto roster = shippedRoster(g);
  ASSERT_EQ(g._profileInfo.RoboPlayerDetails.size(), roster.size());
  EXPECT_EQ(g._profileInfo.RoboPlayerDetails[0]->id, roster[0]->id);
  EXPECT_EQ(prefs->getInt("isRoboUpdate"), 1);

  // From now on the stored robots keep their chips.
  g._profileInfo.RoboPlayerDetails[0]->chip = 42;
  // With the key now at 1, a second start must take the robots from the save. The 42 chips would
  // be overwritten if the roster were loaded again.
  g.SaveData();
  GS& again = restart();
  EXPECT_EQ(again._profileInfo.RoboPlayerDetails.size(), roster.size());
  EXPECT_EQ(again._profileInfo.RoboPlayerDetails[0]->chip, 42);
}

// Both keys are stored as text. A level below 1 or one that is no number becomes 1, and chips that
// are negative or no number become 0. Each is judged alone: "x" with "9" gives level 1 and still 9
// chips.
TEST_F(GSStartUp, StoredLevelKeys) {
  const struct {
    const char* level;
    const char* chips;
    int32_t expectedLevel;
    int64_t expectedChips;
  } cases[] = {
      {"0", "10", 1, 10}, {"1", "0", 1, 0}, {"7", "1234", 7, 1234}, {"7", "abc", 7, 0}, {"-3", "5", 1, 5},
      {"12", "", 12, 0},  {"x", "9", 1, 9},
      // No play takes level chips away: a negative count is damaged.
      {"7", "-5", 7, 0},  {"7", "-9223372036854775808", 7, 0},
  };
  for (const auto& c : cases) {
    store([&](platform::Prefs& p) {
      p.setString("currentLevel", c.level);
      p.setString("CurrentLevelChips", c.chips);
    });
    GS& g = start();
    EXPECT_EQ(g.currentLevel, c.expectedLevel) << c.level;
    EXPECT_EQ(g.CurrentLevelChips, c.expectedChips) << c.chips;
  }
  // Without "currentLevel" the stored chips are not read.
  store([](platform::Prefs& p) {
    // Only the level key is removed, so the 500 chips are present in the store and still ignored.
    p.deleteKey("currentLevel");
    p.setString("CurrentLevelChips", "500");
  });
  GS& g = start();
  EXPECT_EQ(g.currentLevel, 1);
  EXPECT_EQ(g.CurrentLevelChips, 0);
}

// Robots are appended, not replaced, so two calls give the roster twice in the same order.
TEST_F(GSStartUp, AddRobotTwiceGivesEveryRobotTwice) {
  GS& g = start();
  ProfileData profile;
  ASSERT_TRUE(g.AddRobot(profile));
  ASSERT_TRUE(g.AddRobot(profile));
  const auto roster = shippedRoster(g);
  ASSERT_EQ(profile.RoboPlayerDetails.size(), 2 * roster.size());
  for (size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(profile.RoboPlayerDetails[i]->id, profile.RoboPlayerDetails[i + roster.size()]->id);
    // Equal ids but different objects: a change to the chips of one must not show in the other.
    EXPECT_NE(profile.RoboPlayerDetails[i], profile.RoboPlayerDetails[i + roster.size()]);  // fresh copies
  }
}

TEST_F(GSStartUp, SoundSwitch) {
  store([](platform::Prefs& p) { p.setInt("sound", 0); p.setInt("vibrate", 0); });
  GS& g = start();
  EXPECT_FALSE(g.soundOn());
  EXPECT_FALSE(g.vibrationOn());
  // These are effects that exist, so the silence comes from the switch and not from a wrong id.
  for (int id : {0, 1, 2}) g.PlaySFX(id);
  EXPECT_EQ(audio->playedCount(), 0);

  if (!g.soundOn()) g.toggleSound();
  g.PlaySFX(1);
  EXPECT_EQ(audio->playedCount(), 1);
  EXPECT_EQ(audio->lastPlayedName(), "sfx_1");
  g.PlaySFX(7);  // no such effect: logged, nothing played
  EXPECT_EQ(audio->playedCount(), 1);
}

// An unreadable profile must not be lost. Its text is copied to a file before a fresh guest takes
// over, because the next save writes over the key.
TEST_F(GSStartUp, DamagedProfileIsKeptAsideAndAFreshOneStarts) {
  const std::string damaged = R"({"myInfo":{"chip":123456789,"username":"Ravi")";  // cut short
  store([&](platform::Prefs& p) {
    p.setString("playerInfo", damaged);
    // Marks the roster as up to date, so the full roster found below comes from starting a fresh
    // profile and not from a roster update.
    p.setInt("isRoboUpdate", 1);
  });
  GS& g = start();
  EXPECT_EQ(g._profileInfo.myInfo->username, "Guest");
  EXPECT_EQ(g._profileInfo.myInfo->chip, 100000);
  EXPECT_EQ(g._profileInfo.RoboPlayerDetails.size(), shippedRoster(g).size());
  EXPECT_TRUE(log.contains("analytics event SearilizationException"));
  EXPECT_EQ(prefs->getInt("isRoboUpdate"), 1);

  auto kept = damagedFiles(data.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(platform::readFile(kept[0]), damaged);
  // The log must name the file, so that the kept copy can be found.
  EXPECT_TRUE(log.contains(kept[0].string()));

  // The next save overwrites the key, but the copy stays; a second damage adds a file.
  g.SaveData();
  // Damages the store again after a good save. The second copy needs a name of its own, or it
  // would replace the first.
  store([&](platform::Prefs& p) { p.setString("playerInfo", "garbage"); });
  start();
  kept = damagedFiles(data.path());
  ASSERT_EQ(kept.size(), 2u);
  std::vector<std::string> texts = {*platform::readFile(kept[0]), *platform::readFile(kept[1])};
  // Which copy is listed first is left open, so the texts are sorted; "garbage" comes before the
  // other, as g sorts before an opening brace.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"garbage", damaged}));
}

TEST_F(GSStartUp, ProfileOfTheWrongKindCountsAsDamaged) {
  // The key exists but holds a number where a text is expected. That must count as damage, not as
  // a first run.
  store([](platform::Prefs& p) { p.setInt("playerInfo", 7); });
  GS& g = start();
  EXPECT_EQ(g._profileInfo.myInfo->chip, 100000);
  EXPECT_EQ(damagedFiles(data.path()).size(), 1u);
}

// A profile whose fields do not fit (each a case of its own) is damaged: the
// last good copy's profile is used, the damaged text kept, and the next save
// does not make the damaged store the last good copy.
TEST_F(GSStartUp, ProfileThatDoesNotLoadWholeFallsBackToTheLastGoodCopy) {
  // In turn: a number as text, a fraction, 2 to the power of 64, which is too big for 64 bits, a
  // list in place of an object, and null.
  for (const char* bad : {R"({"myInfo":{"chip":"5"}})", R"({"myInfo":{"chip":2.5}})",
                          R"({"myInfo":{"chip":18446744073709551616}})", R"({"myInfo":[]})",
                          R"({"myInfo":null})"}) {
    SCOPED_TRACE(bad);
    // Starts each case from an empty folder; copies left by the case before would spoil the count
    // of damaged files.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    ProfileData good;
    good.myInfo->chip = 777'777;
    store([&](platform::Prefs& p) {
      p.setString("playerInfo", profileToText(good));
      p.setInt("isRoboUpdate", 1);
    });
    store([&](platform::Prefs& p) { p.setString("playerInfo", bad); });  // the good store becomes the .bak
    GS& g = start();
    EXPECT_EQ(g._profileInfo.myInfo->chip, 777'777);
    EXPECT_TRUE(log.contains("using the profile of the last good copy"));
    ASSERT_EQ(damagedFiles(data.path()).size(), 1u);
    EXPECT_EQ(platform::readFile(damagedFiles(data.path())[0]), bad);

    g._profileInfo.myInfo->chip = 800'000;
    // The store on disk still holds the bad text at this point. An ordinary save would turn it
    // into the backup and lose the only good profile, so this first save must leave the backup at
    // 777,777.
    g.SaveData();
    platform::Prefs backup(log);
    backup.load(platform::Prefs::backupPath(prefsFile()));
    EXPECT_EQ(profileFromText(backup.getString("playerInfo"))->myInfo->chip, 777'777);
    // The store written by the first save is sound, so this save may move it into the backup,
    // which then shows 800,000.
    g.SaveData();  // now the store on disk holds a profile that loaded
    backup.load(platform::Prefs::backupPath(prefsFile()));
    EXPECT_EQ(profileFromText(backup.getString("playerInfo"))->myInfo->chip, 800'000);
  }
}

// Each store() pushes the one before into the backup, so the bad statistics end up there and the
// bad chip count in the main store.
TEST_F(GSStartUp, DamagedProfileAndDamagedBackupGiveAFreshGuest) {
  store([&](platform::Prefs& p) {
    p.setString("playerInfo", R"({"userStatistic":{"totalGamePlay":"many"}})");
    p.setInt("isRoboUpdate", 1);
  });
  store([&](platform::Prefs& p) { p.setString("playerInfo", R"({"myInfo":{"chip":"5"}})"); });
  GS& g = start();
  EXPECT_EQ(g._profileInfo.myInfo->chip, 100000);
  EXPECT_TRUE(log.contains("profile.myInfo.chip is a text of 1 bytes"));
  // This line can only come from reading the backup, so it proves the fallback was tried before
  // the guest was made. The sizes are those of the stored texts: "5" has 1 byte and "many" has 4.
  EXPECT_TRUE(log.contains("profile.userStatistic.totalGamePlay is a text of 4 bytes"));
  EXPECT_TRUE(log.contains("analytics event SearilizationException"));
  // Only the text of the main store is kept aside, not that of the backup.
  EXPECT_EQ(damagedFiles(data.path()).size(), 1u);
}

TEST_F(GSStartUp, DeeplyNestedStoredTextsNeitherCrashNorLoseTheRest) {
  // 100,000 opening and as many closing brackets. A parser that calls itself for each level could
  // run out of stack here, so the depth has to be limited.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  store([&](platform::Prefs& p) {
    p.setString("playerInfo", R"({"myInfo":{"username":"Ada","FBUrl":)" + deep + "}}");
    p.setString("Quest", R"({"DailyQuest":)" + deep + "}");
    p.setString("currentLevel", "4");
    p.setString("CurrentLevelChips", deep);
    p.setString("version", deep);
    p.setInt("isRoboUpdate", 1);
  });
  GS& g = start();
  EXPECT_EQ(g._profileInfo.myInfo->username, "Guest");
  // The one sound key among the deep ones must still be read.
  EXPECT_EQ(g.currentLevel, 4);
  EXPECT_EQ(g.CurrentLevelChips, 0);
  EXPECT_TRUE(g.DailyQuests.empty());
  EXPECT_TRUE(log.contains("nested too deep"));
  // The log gives the size, 100,000 + 100,000 bytes, in place of the text.
  EXPECT_TRUE(log.contains("(200000 bytes) is not a number"));
  // No line may quote the stored text in full, or one bad key would flood the log.
  for (const auto& line : log.recent()) EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
}

// Sets every stored part to something a fresh start would not give, so a value that is silently
// reset shows up as a difference.
TEST_F(GSStartUp, SaveAndRestartGiveTheSameState) {
  GS& g = start();
  g._profileInfo.myInfo->chip = 7'654'321;
  g._profileInfo.myInfo->highChip = 8'000'000;
  g._profileInfo.userStatistic.totalGamePlay = 31;
  g._profileInfo.userStatistic.totalGameWon = 9;
  // Moves the first robot to the end. The order must survive, which also shows that the roster is
  // not loaded anew over the saved one.
  std::rotate(g._profileInfo.RoboPlayerDetails.begin(), g._profileInfo.RoboPlayerDetails.begin() + 1,
              g._profileInfo.RoboPlayerDetails.end());
  g.currentLevel = 12;
  g.CurrentLevelChips = 4321;
  QuestVo quest;
  quest.id = 3;
  quest.Name = "Won any games for 10 times";
  quest.questType = QuestType::WonGame;
  quest.AchievedValue = 4;
  g.DailyQuests = {quest};
  // Both switches are on by default, so they are saved as off; the default could not be told from
  // a lost key.
  if (g.soundOn()) g.toggleSound();
  if (g.vibrationOn()) g.toggleVibration();
  // Taken before saving, so the comparison after the restart also catches a save that changes the
  // profile.
  const std::string profileText = profileToText(g._profileInfo);
  g.SaveData();
  EXPECT_FALSE(prefs->unsaved());

  GS& again = restart();
  EXPECT_EQ(profileToText(again._profileInfo), profileText);
  EXPECT_EQ(again.currentLevel, 12);
  EXPECT_EQ(again.CurrentLevelChips, 4321);
  // A stored quest list ends the first-time state, even though it holds one quest.
  EXPECT_FALSE(again.firstInQuest());
  ASSERT_EQ(again.DailyQuests.size(), 1u);
  EXPECT_EQ(again.DailyQuests[0], quest);
  EXPECT_TRUE(again.mileStoneQuests.empty());
  EXPECT_FALSE(again.soundOn());
  EXPECT_FALSE(again.vibrationOn());
  // A first run reads 0 here; the save is what stores the version.
  EXPECT_FLOAT_EQ(again.storedVersion(), 1.0f);
  EXPECT_EQ(prefs->getString("version"), "1.0");
  EXPECT_EQ(prefs->getString("currentLevel"), "12");
  EXPECT_EQ(prefs->getString("CurrentLevelChips"), "4321");
  EXPECT_EQ(prefs->getInt("sound", 1), 0);
}

TEST_F(GSStartUp, SaveReplacesTheWholeStoreInOneStep) {
  GS& g = start();
  g._profileInfo.myInfo->chip = 1111;
  g.currentLevel = 3;
  g.SaveData();
  // Keeps the exact bytes of the first save, to be compared with the backup after the second.
  const auto firstSave = platform::readFile(prefsFile());
  ASSERT_TRUE(firstSave);

  g._profileInfo.myInfo->chip = 2222;
  g.currentLevel = 4;
  g.CurrentLevelChips = 99;
  // The switch must not write the store by itself. If it did, the backup would hold that
  // in-between state and no longer the first save.
  if (g.soundOn()) g.toggleSound();
  g.SaveData();
  // Exactly one replacement: the kept copy is the complete previous save, not
  // a mix with some of the new keys.
  EXPECT_EQ(platform::readFile(platform::Prefs::backupPath(prefsFile())), firstSave);
  // Reads the file through a second Prefs object, so the values come from disk and not from the
  // memory of the running one.
  platform::Prefs onDisk(log);
  onDisk.load(prefsFile());
  EXPECT_EQ(onDisk.getString("currentLevel"), "4");
  EXPECT_EQ(onDisk.getString("CurrentLevelChips"), "99");
  EXPECT_EQ(onDisk.getInt("sound", 1), 0);
  EXPECT_EQ(profileFromText(onDisk.getString("playerInfo"))->myInfo->chip, 2222);
}

// Pausing is the last moment the game can count on before the system ends it, so the pause must
// save. Changes after it, 999,999 chips and level 6, are lost with the kill.
TEST_F(GSStartUp, PauseThenKillKeepsThePausedState) {
  GS& g = start();
  g._profileInfo.myInfo->chip = 300;
  g.currentLevel = 5;
  g.OnApplicationPause(true);
  g.OnApplicationPause(false);  // coming back saves nothing
  g._profileInfo.myInfo->chip = 999'999;
  g.currentLevel = 6;
  stop();  // killed: no quit, no save

  GS& again = restart();
  EXPECT_EQ(again._profileInfo.myInfo->chip, 300);
  EXPECT_EQ(again.currentLevel, 5);

  // A kill without any pause keeps nothing of that run.
  again._profileInfo.myInfo->chip = 1;
  stop();
  // The 1 chip was never saved, so the state of the pause is still the latest.
  EXPECT_EQ(restart()._profileInfo.myInfo->chip, 300);
  // Quit saves.
  gs->_profileInfo.myInfo->chip = 77;
  gs->OnApplicationQuit();
  stop();
  EXPECT_EQ(restart()._profileInfo.myInfo->chip, 77);
}

TEST_F(GSStartUp, MissingOrBrokenPictureFile) {
  GS& g = start();
  g.SaveData();
  // Removed after a save, so the next start is not a first run and still has to bring the file
  // back.
  std::filesystem::remove(g.profilePicturePath());
  GS& again = restart();
  ASSERT_TRUE(again.profilePicture());
  EXPECT_EQ(again.profilePicture(), again.defaultPicture());
  // Two frames, since the file is written in the second.
  runReal(2.0 / 60);
  EXPECT_TRUE(std::filesystem::exists(again.profilePicturePath()));

  // An undecodable picture is left on disk and the default is shown.
  { std::ofstream(again.profilePicturePath()) << "not a picture"; }
  GS& third = restart();
  EXPECT_EQ(third.profilePicture(), third.defaultPicture());
  EXPECT_EQ(platform::readFile(third.profilePicturePath()), "not a picture");
}

// The player's picture file as a hostile or careless hand may leave it.
TEST_F(GSStartUp, ProfilePictureIsCappedAndBombsShowTheDefault) {
  GS& g = start();
  g.SaveData();  // no longer a first run, which writes the default picture
  const std::string path = g.profilePicturePath();
  // The longer side is brought to 256 and the other follows: 1200 x 256 / 1600 = 192.
  platform::Picture photo("photo", 1600, 1200);
  photo.fill({10, 120, 200, 255});
  ASSERT_TRUE(platform::writePng(photo, path));
  GS& big = restart();
  ASSERT_TRUE(big.profilePicture());
  EXPECT_EQ(big.profilePicture()->width(), GS::kProfilePictureSide);
  EXPECT_EQ(big.profilePicture()->height(), 192);
  EXPECT_TRUE(log.contains("scaled down to fit 256"));

  // A header claiming 8192 x 8192 in a file of a few bytes, an empty file.
  std::vector<uint8_t> bomb = platform::encodePng(platform::Picture("b", 1, 1));
  // In a PNG the width starts at byte 16 and the height at byte 20, after 8 bytes of signature and
  // 8 of chunk length and type. Both are stored with the highest byte first, so 0, 0, 0x20, 0
  // reads as 8192. Decoded at four bytes a pixel, such a picture would take 256 MB.
  for (size_t at : {16u, 20u}) {
    bomb[at] = 0;
    bomb[at + 1] = 0;
    bomb[at + 2] = 0x20;
    bomb[at + 3] = 0;
  }
  for (const auto& bytes : {bomb, std::vector<uint8_t>{}}) {
    ASSERT_TRUE(platform::writeFileAtomic(path, bytes));
    // Clears the line of the case before, so each bad file must log its own.
    log.clearRecent();
    GS& third = restart();
    EXPECT_EQ(third.profilePicture(), third.defaultPicture());
    EXPECT_TRUE(log.contains("could not be read; showing the default"));
  }

  // A JPEG under the PNG name is read by its content, and said so.
  ASSERT_TRUE(platform::writeFileAtomic(path, platform::testing::makeJpeg(300, 100, 1, 2, 3)));
  GS& fourth = restart();
  // A different picture from the default proves that the JPEG was decoded and not refused for its
  // name.
  EXPECT_NE(fourth.profilePicture(), fourth.defaultPicture());
  // 300 x 100 is also over the limit, so the cap holds for this format as well.
  EXPECT_EQ(fourth.profilePicture()->width(), GS::kProfilePictureSide);
  EXPECT_TRUE(log.contains("holds a JPEG, not a PNG"));
}

TEST_F(GSStartUp, GuestAgain) {
  GS& g = start();
  int refreshed = 0;
  g.onProfileChanged = [&] { ++refreshed; };
  g._profileInfo.myInfo->username = "Noor";
  g.startSession(GameSession::FB);
  // With the file gone, logging out has to write the picture itself. No frame is run before the
  // check below, so it must happen within the call and not wait as it does at start-up.
  std::filesystem::remove(g.profilePicturePath());
  g.FBLogOutGuestLogin();
  EXPECT_EQ(g.session(), GameSession::Guest);
  EXPECT_EQ(g._profileInfo.myInfo->username, "Guest");
  EXPECT_EQ(g._profileInfo.myInfo->profileUrl, g.profilePicturePath());
  EXPECT_TRUE(std::filesystem::exists(g.profilePicturePath()));
  EXPECT_TRUE(g.profilePicture());
  // Name, picture and session all change, but the listener is told once.
  EXPECT_EQ(refreshed, 1);
}

}  // namespace
