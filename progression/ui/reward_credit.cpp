#include "progression/ui/reward_credit.h"

#include "lobby/dashboard.h"
#include "progression/level_manager.h"
#include "state/gs.h"

RewardCredit CreditReward(int64_t chips, RewardPath path, bool withFlight) {
  const ChipReason reason = path == RewardPath::Level ? ChipReason::LevelUp : ChipReason::Quest;
  auto* lobby = Dashboard::Inst;
  if (lobby && withFlight) {
    const bool flying =
        lobby->PathAnimation(chips, path == RewardPath::Level ? lobby->_levelpath : lobby->_questpath, reason);
    return flying ? RewardCredit::Flying : RewardCredit::Refused;
  }
  GS& gs = *GS::Inst;
  const bool saved = gs.wallet().change(chips, reason, chips / 10);
  if (lobby) lobby->SetDashBoardData();
  if (!saved) return RewardCredit::Refused;
  gs.ShowCustomToastMessage(chips, 2.0f);
  return RewardCredit::Credited;
}
