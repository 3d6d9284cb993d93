/*
 * Credits a reward through a single wallet change and then announces it. When a flight is wanted
 * and someone listens, the listener shows the credit; otherwise a plain change is announced and a
 * toast shows the amount.
 */
#include "progression/ui/reward_credit.h"

#include "state/gs.h"

RewardCredit CreditReward(int64_t chips, RewardPath path, bool withFlight) {
  const ChipReason reason = path == RewardPath::Level ? ChipReason::LevelUp : ChipReason::Quest;
  GS& gs = *GS::Inst;
  if (withFlight && RewardFlightsHeard()) {
    // Read before the change, so the counter can start from the old balance.
    const int64_t from = gs._profileInfo.myInfo->chip;
    // The credit is on disk before anything flies: a crash now loses nothing.
    if (!gs.wallet().change(chips, reason, chips / 10)) return RewardCredit::Refused;
    AnnounceRewardCredited(path, chips, from);
    return RewardCredit::Flying;
  }
  // The division is on integers: 1,255 chips count 125 towards the level.
  const bool saved = gs.wallet().change(chips, reason, chips / 10);
  AnnounceRewardChanged();
  if (!saved) return RewardCredit::Refused;
  // Reached only after a successful save, so a refused credit shows no toast.
  gs.ShowCustomToastMessage(chips, 2.0f);
  return RewardCredit::Credited;
}
