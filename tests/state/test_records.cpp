// Stored records: the exact compact text of a new profile and of the first
// quest, and reading that survives any stored text.
#include <gtest/gtest.h>

#include "state/player_records.h"
#include "state/quest_records.h"
#include "state/table_records.h"

namespace {

// The raw strings join into one text with no space or line break between them, so field order,
// names and default values must all match to the byte. The two braces after "Bets" close
// currentLevel and then userStatistic, which puts RoboPlayerDetails at the top level.
constexpr const char* kNewProfileText =
    R"({"myInfo":{"id":0,"username":"Guest","chip":100000,"highChip":0,"isFBLogin":false,"FBUrl":"","profileUrl":""},)"
    R"("userStatistic":{"totalGamePlay":0,"totalGameWon":0,"highestChipsLevel":0,"highestHandWon":0,)"
    R"("currentLevel":{"Level":0,"BonusChips":0,"TargetBet":0,"Bets":[]}},"RoboPlayerDetails":[]})";

TEST(ProfileText, NewProfileIsExactlyTheStoredForm) {
  EXPECT_EQ(profileToText(ProfileData{}), kNewProfileText);
}

TEST(ProfileText, RoundTripKeepsEveryFieldAndRobotOrder) {
  ProfileData profile;
  // The quotes must be escaped in the stored text and the ë takes more than one byte, so the name
  // check at the end covers both.
  profile.myInfo->username = "Zoë \"the ace\"";
  // Far above the 32-bit range, so a balance narrowed anywhere on the way would come back changed.
  profile.myInfo->chip = 9'000'000'000'123;
  // A negative highChip is accepted, unlike a negative chip, which makes the profile damaged.
  profile.myInfo->highChip = -5;
  profile.myInfo->profileUrl = "/data/profilepic.png";
  profile.userStatistic.totalGamePlay = 12;
  profile.userStatistic.totalGameWon = 3;
  profile.userStatistic.highestChipsLevel = 777;
  profile.userStatistic.highestHandWon = 88;
  // The ids are neither rising nor falling: sorting either way would put 3 or 9 first instead of
  // 7.
  for (int id : {7, 3, 9}) {
    auto robot = std::make_shared<PlayerDetail>();
    robot->id = id;
    robot->username = "R" + std::to_string(id);
    robot->chip = id * 1000;
    profile.RoboPlayerDetails.push_back(robot);
  }
  const std::string text = profileToText(profile);
  const auto back = profileFromText(text);
  ASSERT_TRUE(back);
  // Writing the profile that was read and comparing the texts checks every written field at once.
  // The checks below then look at the values themselves.
  EXPECT_EQ(profileToText(*back), text);
  ASSERT_EQ(back->RoboPlayerDetails.size(), 3u);
  EXPECT_EQ(back->RoboPlayerDetails[0]->id, 7);
  EXPECT_EQ(back->RoboPlayerDetails[2]->chip, 9000);
  EXPECT_EQ(back->myInfo->username, "Zoë \"the ace\"");
}

TEST(ProfileText, MissingFieldsKeepDefaultsAndUnknownOnesAreIgnored) {
  // Defaults apply field by field: myInfo is present without a chip, so the name is read and the
  // balance stays at 100000. The second robot has only an id and is named "Guest" in the same way.
  const auto profile = profileFromText(
      R"({"myInfo":{"username":"Mo","extra":[1,2]},"userStatistic":{"totalGamePlay":4,"currentLevel":{"Level":5}},)"
      R"("RoboPlayerDetails":[{"id":4,"chip":10},{"id":5}],"somethingNew":{}})");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->myInfo->username, "Mo");
  EXPECT_EQ(profile->myInfo->chip, 100000);
  EXPECT_EQ(profile->userStatistic.totalGamePlay, 4);
  EXPECT_EQ(profile->userStatistic.currentLevel.Level, 5);  // accepted, has no effect
  ASSERT_EQ(profile->RoboPlayerDetails.size(), 2u);
  EXPECT_EQ(profile->RoboPlayerDetails[0]->chip, 10);
  EXPECT_EQ(profile->RoboPlayerDetails[1]->username, "Guest");
}

// Absent fields are allowed, so the one bad value in each text is the sole cause of its refusal.
TEST(ProfileText, AFieldThatDoesNotFitMakesTheProfileDamaged) {
  struct Case {
    const char* text;
    const char* field;
  };
  // The large numbers sit just outside their ranges: 9223372036854775808 is 2^63, 4294967296 is
  // 2^32 and would narrow to 0, and 2147483648 is 2^31. A list entry of the wrong type is reported
  // under the list's own name, but a bad field inside an entry carries the index, as in
  // RoboPlayerDetails[1].id.
  const Case cases[] = {
      {R"({"myInfo":{"chip":"lots"}})", "profile.myInfo.chip"},
      {R"({"myInfo":{"chip":1.5}})", "profile.myInfo.chip"},
      {R"({"myInfo":{"chip":9223372036854775808}})", "profile.myInfo.chip"},
      {R"({"myInfo":{"chip":1e30}})", "profile.myInfo.chip"},
      {R"({"myInfo":{"chip":-1}})", "profile.myInfo.chip"},  // no play takes the balance below zero
      {R"({"myInfo":{"chip":-9223372036854775808}})", "profile.myInfo.chip"},
      {R"({"myInfo":{"username":42}})", "profile.myInfo.username"},
      {R"({"myInfo":{"isFBLogin":1}})", "profile.myInfo.isFBLogin"},
      {R"({"myInfo":[]})", "profile.myInfo"},
      {R"({"myInfo":null})", "profile.myInfo"},
      {R"({"userStatistic":7})", "profile.userStatistic"},
      {R"({"userStatistic":{"totalGamePlay":4294967296}})", "profile.userStatistic.totalGamePlay"},
      {R"({"userStatistic":{"totalGameWon":true}})", "profile.userStatistic.totalGameWon"},
      {R"({"userStatistic":{"currentLevel":{"Bets":[1,"x",3]}}})", "profile.userStatistic.currentLevel.Bets"},
      {R"({"RoboPlayerDetails":{}})", "profile.RoboPlayerDetails"},
      {R"({"RoboPlayerDetails":[{"id":4},"junk"]})", "profile.RoboPlayerDetails"},
      {R"({"RoboPlayerDetails":[{"id":4},{"id":2147483648}]})", "profile.RoboPlayerDetails[1].id"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(profileFromText(c.text, &problem)) << c.text;
    // Finding the text at position 0 means the message starts with it. The " is " stops a shorter
    // path from matching a longer one, such as profile.myInfo against profile.myInfo.chip.
    EXPECT_EQ(problem.rfind(std::string(c.field) + " is ", 0), 0u) << c.text << " -> " << problem;
  }
}

TEST(ProfileText, UnreadableTextsGiveNothing) {
  // Some of these are valid JSON, such as 42 and null, but the top level must be an object.
  for (const char* text : {"", "{", "not json", "[]", "42", "\"text\"", "null", "{\"myInfo\":"}) {
    EXPECT_FALSE(profileFromText(text)) << text;
  }
  // The brackets balance, so only their depth is extreme. An array is also the wrong type for
  // FBUrl, which is why the message is checked too: the refusal has to come from the nesting.
  const std::string deep = R"({"myInfo":{"FBUrl":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  std::string problem;
  EXPECT_FALSE(profileFromText(deep, &problem));
  EXPECT_NE(problem.find("nested too deep"), std::string::npos);
}

TEST(QuestText, FirstDailyQuestIsExactlyTheStoredForm) {
  QuestVo quest;
  // AchievedValue and isCompleted are left unset, so the expected text also fixes their defaults.
  // Enumerations are stored as numbers: PlayGame is 1 and Classic is 0.
  quest.id = 0;
  quest.Name = "Play Classic mode 30 times";
  quest.questType = QuestType::PlayGame;
  quest.Bonus = 2000;
  quest.TargetValue = 30;
  quest.tableType = Varient::Classic;
  EXPECT_EQ(platform::toText(platform::Json(quest)),
            R"({"id":0,"Name":"Play Classic mode 30 times","questType":1,"Bonus":2000,"TargetValue":30,)"
            R"("AchievedValue":0,"tableType":0,"isCompleted":false})");
  QuestData data;
  data.DailyQuest.push_back(quest);
  const std::string text = questDataToText(data);
  EXPECT_EQ(text.rfind(R"({"DailyQuest":[{"id":0,)", 0), 0u);
  // An empty list is still written, as [], rather than left out.
  EXPECT_NE(text.find(R"(],"MilestoneQuest":[]})"), std::string::npos);
}

TEST(QuestText, RoundTripAndBadEnumerations) {
  QuestData data;
  QuestVo quest;
  quest.id = 2;
  quest.Name = "Play Pro mode for 20 times";
  quest.questType = QuestType::PlayGame;
  quest.tableType = Varient::Pro;
  quest.AchievedValue = 9;
  quest.isCompleted = true;
  // Only one of the two lists is filled, so a reader that swapped them would fail the checks
  // below.
  data.MilestoneQuest.push_back(quest);
  const auto back = questDataFromText(questDataToText(data));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->MilestoneQuest.size(), 1u);
  EXPECT_EQ(back->MilestoneQuest[0], quest);
  EXPECT_TRUE(back->DailyQuest.empty());

  // Quests are read more leniently than profiles: a value that does not fit falls back to its
  // default instead of refusing the whole text. Type 9 becomes None, table -1 becomes Classic,
  // "yes" becomes false and a list given as a string becomes empty. Only a top level that is not
  // an object gives nothing.
  const auto odd = questDataFromText(
      R"({"DailyQuest":[{"id":1,"questType":9,"tableType":-1,"isCompleted":"yes"}],"MilestoneQuest":"none"})");
  ASSERT_TRUE(odd);
  ASSERT_EQ(odd->DailyQuest.size(), 1u);
  EXPECT_EQ(odd->DailyQuest[0].questType, QuestType::None);
  EXPECT_EQ(odd->DailyQuest[0].tableType, Varient::Classic);
  EXPECT_FALSE(odd->DailyQuest[0].isCompleted);
  EXPECT_TRUE(odd->MilestoneQuest.empty());
  EXPECT_FALSE(questDataFromText("[1,2]"));
}

TEST(TableRecords, Defaults) {
  TableInfo table;
  EXPECT_EQ(table.deckCount, 1);
  EXPECT_EQ(table.numOfPlayer, 0);
  EXPECT_EQ(table.Mode, Varient::Classic);
  EXPECT_EQ(table.boot_amount, 0);
  TablePlayerUIInfo seat;
  // A new seat already has its info, while pp starts null.
  ASSERT_TRUE(seat.info);
  EXPECT_EQ(seat.pp, nullptr);
  EXPECT_EQ(seat.Totalpoints, 0);
}

}  // namespace
