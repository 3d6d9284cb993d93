/*
 * Either hands the whole reward to the lobby's PathAnimation or credits and saves it here; both
 * ways the caller must add nothing itself.
 */
#include "progression/ui/reward_credit.h"

#include "lobby/dashboard.h"
#include "progression/level_manager.h"
#include "state/gs.h"
#include "state/saturating.h"

bool CreditReward(int64_t chips, RewardPath path, bool withFlight) {
  auto* lobby = Dashboard::Inst;
  if (lobby && withFlight) {
    lobby->PathAnimation(chips, path == RewardPath::Level ? lobby->_levelpath : lobby->_questpath);
    return true;
  }
  GS& gs = *GS::Inst;
  addSaturating(gs._profileInfo.myInfo->chip, chips);
  // Integer division drops the remainder: 1,005 chips count as 100.
  if (LevelManager::Inst) LevelManager::Inst->UpdateLevelChips(chips / 10);
  gs.SaveData();
  if (lobby) lobby->SetDashBoardData();
  gs.ShowCustomToastMessage(chips, 2.0f);
  return false;
}
