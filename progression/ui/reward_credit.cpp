#include "progression/ui/reward_credit.h"

#include "progression/level_manager.h"
#include "state/gs.h"
#include "state/saturating.h"

void CreditReward(int64_t chips, RewardPath path) {
  (void)path;
  GS& gs = *GS::Inst;
  addSaturating(gs._profileInfo.myInfo->chip, chips);
  if (LevelManager::Inst) LevelManager::Inst->UpdateLevelChips(chips * 10 / 100);
  gs.SaveData();
  if (gs.onProfileChanged) gs.onProfileChanged();
  gs.ShowCustomToastMessage(chips, 2.0f);
}
