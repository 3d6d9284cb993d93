/*
 * Makes the default quest tables, adds progress to the live lists, counts the quests ready to
 * claim, and renews or resets them. The live lists are references to vectors the caller owns,
 * which must outlive the manager. MakeQuests fills only the manager's own tables; Start and
 * SetQuest then copy them over the live lists or merge them in by id, so the tables must be made
 * before either step.
 */
#include "progression/quest_manager.h"

#include <cassert>

#include "state/saturating.h"

QuestManager* QuestManager::Inst = nullptr;

QuestManager::QuestManager(std::vector<QuestVo>& liveDaily, std::vector<QuestVo>& liveMilestone,
                           platform::Scheduler& scheduler)
    : platform::TaskOwner(scheduler), liveDaily_(liveDaily), liveMilestone_(liveMilestone) {
  assert(Inst == nullptr && "there is one QuestManager per run");
  Inst = this;
}

QuestManager::~QuestManager() {
  if (Inst == this) Inst = nullptr;
}

// Both branches may run in one start: on a first run with an older stored version the merge finds
// every id just copied and writes the same values again.
void QuestManager::Start(bool isFirstInQuest, float storedVersion, float appVersion) {
  if (isFirstInQuest) {
    MakeQuests();
    liveDaily_ = DailyQuests;
    liveMilestone_ = mileStoneQuests;
  }
  if (storedVersion < appVersion) {
    MakeQuests();
    AddOrUpdateQuestAfterUpdateApp();
  }
  after(kSetQuestDelay, [this] { SetQuest(); }, platform::TimeKind::Real, "SetQuest");
}

QuestVo QuestManager::GetQuest(int32_t id, std::string Name, QuestType questType, int64_t TargetValue,
                               int64_t Bonus, Varient tableType) {
  QuestVo quest;
  quest.id = id;
  quest.Name = std::move(Name);
  quest.questType = questType;
  quest.TargetValue = TargetValue;
  quest.Bonus = Bonus;
  quest.tableType = tableType;
  return quest;
}

void QuestManager::MakeQuests() {
  using enum QuestType;
  const auto C = Varient::Classic;
  DailyQuests = {
      GetQuest(0, "Play Classic mode 30 times", PlayGame, 30, 2000, Varient::Classic),
      GetQuest(1, "Play Challenging mode for 20 times", PlayGame, 20, 1500, Varient::Challenging),
      // The quest table's text says 20 times while its target is 15; both are kept as stored.
      GetQuest(2, "Play Pro mode for 20 times", PlayGame, 15, 1000, Varient::Pro),
      GetQuest(3, "Won any games for 10 times", WonGame, 10, 2500, C),
      GetQuest(4, "Watch video for 5 times", WatchVideo, 5, 1000, C),
      GetQuest(5, "Bet Chips", PlayGameChips, 50000, 2000, C),
      GetQuest(6, "Won Chips", WonGameChips, 20000, 1500, C),
  };
  mileStoneQuests = {
      GetQuest(0, "Play Classic mode 50 times", PlayGame, 50, 5000, Varient::Classic),
      GetQuest(1, "Play Challenging mode for 40 times", PlayGame, 40, 4000, Varient::Challenging),
      GetQuest(2, "Play Pro mode for 40 times", PlayGame, 40, 4000, Varient::Pro),
      GetQuest(3, "Won any games for 20 times", WonGame, 20, 3000, C),
      GetQuest(4, "Watch video for 15 times", WatchVideo, 15, 2500, C),
      GetQuest(5, "Bet Chips", PlayGameChips, 100000, 3000, C),
      GetQuest(6, "Won Chips", WonGameChips, 50000, 3500, C),
  };
}

namespace {

QuestVo* firstMatching(std::vector<QuestVo>& quests, QuestType questType, Varient tableType) {
  for (auto& quest : quests) {
    if (quest.questType == questType && quest.tableType == tableType) return &quest;
  }
  return nullptr;
}

// Points into the vector, so the result must not be used after a push_back on that list.
QuestVo* findById(std::vector<QuestVo>& quests, int32_t id) {
  for (auto& quest : quests) {
    if (quest.id == id) return &quest;
  }
  return nullptr;
}

}  // namespace

// In the tables from MakeQuests every type but PlayGame is stored under Classic, so a win must be
// reported with Classic to count. A list without a match is left as it is.
void QuestManager::UpdateQuest(QuestType questType, int64_t value, Varient tableType) {
  if (QuestVo* daily = firstMatching(liveDaily_, questType, tableType))
    addSaturating(daily->AchievedValue, value);
  if (QuestVo* milestone = firstMatching(liveMilestone_, questType, tableType))
    addSaturating(milestone->AchievedValue, value);
}

int32_t QuestManager::GetQuestCount() {
  int32_t count = 0;
  for (const auto& quest : liveDaily_) {
    if (!quest.isCompleted && quest.AchievedValue >= quest.TargetValue) ++count;
  }
  for (const auto& quest : liveMilestone_) {
    if (!quest.isCompleted && quest.AchievedValue == quest.TargetValue) ++count;
  }
  PendingClaimCount = count;
  return count;
}

// Renews a claimed quest in place; a second call does nothing because isCompleted is cleared. The
// quarter is rounded down: a target of 50 becomes 50 + 12 = 62, then 62 + 15 = 77, while a value
// from 0 to 3 stays put.
void QuestManager::UpdateCompletedQuest(QuestVo& vo) {
  if (!vo.isCompleted) return;
  // A quarter more each (v * 25 / 100 is v / 4), saturating: a stored target
  // near the 64-bit limit must not wrap.
  addSaturating(vo.TargetValue, vo.TargetValue / 4);
  addSaturating(vo.Bonus, vo.Bonus / 4);
  vo.AchievedValue = 0;
  vo.isCompleted = false;
}

void QuestManager::ResetDailyQuest() {
  for (auto& quest : liveDaily_) {
    quest.AchievedValue = 0;
    quest.isCompleted = false;
  }
}

void QuestManager::AddOrUpdateQuestAfterUpdateApp() {
  for (const auto& fresh : DailyQuests) {
    // Progress and isCompleted survive the merge; only the numbers follow the new table.
    if (QuestVo* live = findById(liveDaily_, fresh.id)) {
      live->Bonus = fresh.Bonus;
      live->TargetValue = fresh.TargetValue;
    } else {
      liveDaily_.push_back(fresh);
    }
  }
  // Live milestones keep their own numbers, since a renewed target of 62 would otherwise drop back
  // to 50.
  for (const auto& fresh : mileStoneQuests) {
    if (!findById(liveMilestone_, fresh.id)) liveMilestone_.push_back(fresh);
  }
}

void QuestManager::SetQuest() {
  // The daily list alone decides, yet both lists are replaced.
  if (!liveDaily_.empty()) return;
  MakeQuests();
  liveDaily_ = DailyQuests;
  liveMilestone_ = mileStoneQuests;
}
