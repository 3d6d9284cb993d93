// The wallet: every reason the player's chips change for is credited once,
// reaches the disk with its level chips, and a change whose save is refused
// leaves the balance, the level and its pending level-up as they were.
#include <filesystem>

#include "gs_fixture.h"
#include "platform/files.h"
#include "progression/level_manager.h"
#include "state/wallet.h"

namespace {

class WalletTest : public GSFixture {
 protected:
  GS& begin() {
    GS& g = start();
    levels = std::make_unique<LevelManager>(g.currentLevel, g.CurrentLevelChips, g.pendingLevelUp);
    levels->Start();
    g.wallet().countLevelChipsWith({[this](int64_t c) { levels->UpdateLevelChips(c); },
                                    [this] { levels->LevelDetailUpdated(); }});
    heard.clear();
    hearing = g.wallet().listen([this](const ChipChange& c) { heard.push_back(c); });
    return g;
  }
  void end() {
    hearing.reset();
    levels.reset();
    stop();
  }
  // The save fails while this folder stands where the store writes its temporary file.
  void refuseSaves() { std::filesystem::create_directories(prefsFile().string() + ".tmp"); }
  void allowSaves() { std::filesystem::remove_all(prefsFile().string() + ".tmp"); }
  int64_t chips() { return gs->_profileInfo.myInfo->chip; }
  // The stored profile on disk holds this balance.
  bool prefsOnDiskHolds(int64_t chip) {
    const auto text = platform::readFile(prefsFile());
    return text && text->find("\\\"chip\\\":" + std::to_string(chip)) != std::string::npos;
  }

  std::unique_ptr<LevelManager> levels;
  std::shared_ptr<void> hearing;
  std::vector<ChipChange> heard;
};

struct Case {
  ChipReason reason;
  int64_t amount;
  int64_t levelChips;
};

const Case kCases[] = {
    {ChipReason::Spin, 5000, 0},         {ChipReason::HiLo, 25000, 0},     {ChipReason::LevelUp, 1000, 100},
    {ChipReason::Quest, 2000, 200},      {ChipReason::Bonus, 3500, 350},   {ChipReason::MatchBoot, -1000, 1000},
    {ChipReason::MatchWin, 260, 100},    {ChipReason::Purchase, 150000, 0}, {ChipReason::Restore, -30000, 0},
};

TEST_F(WalletTest, EachReasonIsCreditedOnceOnDiskAndARefusedSaveIsUndone) {
  for (const Case& c : kCases) {
    const std::string name(chipReasonName(c.reason));
    std::filesystem::remove(prefsFile());
    begin();
    gs->SaveData();
    const int64_t start = chips();
    const int64_t levelStart = gs->CurrentLevelChips;

    ASSERT_TRUE(gs->wallet().change(c.amount, c.reason, c.levelChips)) << name;
    EXPECT_EQ(chips(), start + c.amount) << name;
    EXPECT_EQ(gs->CurrentLevelChips, levelStart + c.levelChips) << name;
    ASSERT_EQ(heard.size(), 1u) << name;
    EXPECT_EQ(heard[0].reason, c.reason) << name;
    EXPECT_EQ(heard[0].before, start) << name;
    EXPECT_EQ(heard[0].after, start + c.amount) << name;
    EXPECT_FALSE(prefs->unsaved()) << name;

    refuseSaves();
    EXPECT_FALSE(gs->wallet().change(c.amount, c.reason, c.levelChips)) << name;
    EXPECT_EQ(chips(), start + c.amount) << name;
    EXPECT_EQ(gs->CurrentLevelChips, levelStart + c.levelChips) << name;
    EXPECT_EQ(heard.size(), 1u) << name << ": a change not on disk is not announced";
    allowSaves();
    // A later save of anything else does not carry the undone change.
    ASSERT_TRUE(prefs->save());
    end();

    begin();
    EXPECT_EQ(chips(), start + c.amount) << name << " on disk, once";
    EXPECT_EQ(gs->CurrentLevelChips, levelStart + c.levelChips) << name;
    end();
  }
}

TEST_F(WalletTest, ALevelUpInARefusedChangeIsUndoneAndTheCollectSettlesThePendingOne) {
  begin();
  gs->CurrentLevelChips = 20900;  // level 1's target is 21,000
  refuseSaves();
  EXPECT_FALSE(gs->wallet().change(-1000, ChipReason::MatchBoot, 1000));
  EXPECT_EQ(gs->currentLevel, 1);
  EXPECT_EQ(gs->CurrentLevelChips, 20900);
  EXPECT_EQ(gs->pendingLevelUp, 0);
  EXPECT_FALSE(levels->isLevelUp);
  EXPECT_EQ(levels->CurrentLevelData->Level, 1);
  allowSaves();

  ASSERT_TRUE(gs->wallet().change(-1000, ChipReason::MatchBoot, 1000));
  EXPECT_EQ(gs->currentLevel, 2);
  EXPECT_EQ(gs->pendingLevelUp, 1);
  end();
  begin();  // the level-up outlives the run that raised it
  EXPECT_EQ(gs->pendingLevelUp, 1);
  EXPECT_TRUE(levels->isLevelUp);
  EXPECT_EQ(levels->LastLevelUpData->Level, 1);

  refuseSaves();
  EXPECT_FALSE(gs->wallet().change(1000, ChipReason::LevelUp, 100));
  EXPECT_EQ(gs->pendingLevelUp, 1);  // still to collect
  allowSaves();
  ASSERT_TRUE(gs->wallet().change(1000, ChipReason::LevelUp, 100));
  EXPECT_EQ(gs->pendingLevelUp, 0);
  end();
  begin();
  EXPECT_FALSE(levels->isLevelUp);
  EXPECT_EQ(chips(), 100000 - 1000 + 1000);
}

TEST_F(WalletTest, TheBalanceStaysWithinZeroAndTheCap) {
  begin();
  gs->_profileInfo.myInfo->chip = kChipCap - 5;
  ASSERT_TRUE(gs->wallet().change(std::numeric_limits<int64_t>::max(), ChipReason::Purchase));
  EXPECT_EQ(chips(), kChipCap);
  EXPECT_EQ(heard.back().after, kChipCap);
  gs->_profileInfo.myInfo->chip = 300;
  ASSERT_TRUE(gs->wallet().change(std::numeric_limits<int64_t>::min(), ChipReason::MatchBoot));
  EXPECT_EQ(chips(), 0);
}

TEST_F(WalletTest, AListenerHearsOnlyWhileItsHandleLives) {
  begin();
  int calls = 0;
  auto handle = gs->wallet().listen([&](const ChipChange&) { ++calls; });
  gs->wallet().change(10, ChipReason::Spin);
  handle.reset();
  gs->wallet().change(10, ChipReason::Spin);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(WalletTest, ListenersHearEachSavedChangeOnceInTheOrderTheyBeganAfterItIsOnDisk) {
  begin();
  std::vector<std::string> order;
  std::shared_ptr<void> second;
  // The first listener drops the second while it is being announced: the second still hears that
  // change (the ones alive at the announcement are called), and no later one.
  auto first = gs->wallet().listen([&](const ChipChange& c) {
    order.push_back("first " + std::to_string(c.after) + (prefsOnDiskHolds(c.after) ? " saved" : " unsaved"));
    if (c.amount == 20) second.reset();
  });
  second = gs->wallet().listen([&](const ChipChange& c) { order.push_back("second " + std::to_string(c.after)); });
  const int64_t start = chips();
  gs->wallet().change(10, ChipReason::Spin);
  refuseSaves();
  EXPECT_FALSE(gs->wallet().change(99, ChipReason::Spin));  // refused: nobody hears it
  allowSaves();
  gs->wallet().change(20, ChipReason::Quest);
  gs->wallet().change(30, ChipReason::Bonus);
  const auto s = [&](int64_t d) { return std::to_string(start + d); };
  EXPECT_EQ(order, (std::vector<std::string>{"first " + s(10) + " saved", "second " + s(10),
                                             "first " + s(30) + " saved", "second " + s(30),
                                             "first " + s(60) + " saved"}));
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
