// Quest bookkeeping: seven daily and seven milestone quests. Game events add
// progress to the first quest of each list whose type and mode match (without
// any cap, claimed or not). A daily quest is claimable at progress >= target;
// a milestone only at progress == target (the quest screen brings a larger
// progress down to the target when it shows the row). A claimed milestone is
// renewed 25 % harder and richer; daily quests are wiped by ResetDailyQuest.
// After an application update the fresh tables are merged in by quest id.
//
// The live lists are GS.DailyQuests / GS.mileStoneQuests; the manager is made
// on references to them: QuestManager(gs.DailyQuests, gs.mileStoneQuests, scheduler). Popups are not here: the quest screen comes with the lobby.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/task_owner.h"
#include "state/quest_records.h"

class QuestManager : public platform::TaskOwner {
 public:
  static QuestManager* Inst;
  static constexpr double kSetQuestDelay = 0.5;  // real seconds after start-up

  QuestManager(std::vector<QuestVo>& liveDaily, std::vector<QuestVo>& liveMilestone,
               platform::Scheduler& scheduler);
  ~QuestManager() override;

  // The start-up steps, once GS has loaded the stored settings: fresh tables on
  // a first run, the merge after an update (storedVersion < appVersion), then
  // SetQuest after 0.5 s of real time.
  void Start(bool isFirstInQuest, float storedVersion, float appVersion);

  void MakeQuests();
  static QuestVo GetQuest(int32_t id, std::string Name, QuestType questType, int64_t TargetValue,
                          int64_t Bonus, Varient tableType);
  void UpdateQuest(QuestType questType, int64_t value, Varient tableType);
  int32_t GetQuestCount();
  static void UpdateCompletedQuest(QuestVo& vo);
  void ResetDailyQuest();
  void AddOrUpdateQuestAfterUpdateApp();
  // The delayed start-up step: fresh tables when the live daily list is empty.
  void SetQuest();

  // The lists last made by MakeQuests.
  std::vector<QuestVo> DailyQuests;
  std::vector<QuestVo> mileStoneQuests;
  int32_t PendingClaimCount = 0;

 private:
  std::vector<QuestVo>& liveDaily_;
  std::vector<QuestVo>& liveMilestone_;
};
