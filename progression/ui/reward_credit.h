// How a lobby reward (a claimed quest, a level-up bonus) reaches the chips.
//
// The chips are in the balance, 10 % of them are counted as level chips and
// everything is saved at once (one wallet change, reasons LevelUp and Quest)
// before anything is shown. Then the credit is announced (reward_news.h): the
// lobby, while it is up, flies the coins along its level or quest path into
// its counter, which counts up, and a toast follows. With nobody listening
// (the lobby is being torn down) the credit shows a toast alone. A reward is
// credited exactly once by its caller.
#pragma once

#include <cstdint>

#include "progression/reward_news.h"

// Flying: the listener's coin flight carries it (and will report its landing);
// Credited: in the balance and saved without a flight; Refused: the save
// failed and nothing was credited. withFlight false credits without the
// flight even with the lobby up (for a screen being destroyed, which must not
// build elements any more).
enum class RewardCredit { Flying, Credited, Refused };
RewardCredit CreditReward(int64_t chips, RewardPath path, bool withFlight = true);
