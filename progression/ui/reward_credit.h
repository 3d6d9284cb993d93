// How a lobby reward (a claimed quest, a level-up bonus) reaches the chips.
//
// CreditReward: the chips are in the balance, 10 % of them are counted as
// level chips, and everything is saved at once (one atomic save), before any
// coin flies; the lobby's counter and a "... chips added to your account."
// toast follow. A reward is credited exactly once by its caller.
#pragma once

#include <cstdint>

enum class RewardPath { Level, Quest };

void CreditReward(int64_t chips, RewardPath path);
