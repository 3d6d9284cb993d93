// How a lobby reward (a claimed quest, a level-up bonus) reaches the chips.
//
// With the lobby up it goes through the lobby's coin flight along the level
// or quest path (Dashboard.PathAnimation): the chips are in the balance, 10 %
// of them are counted as level chips and everything is saved at once (one
// atomic save) before any coin flies; the counter counts up and a toast
// follows. Without the lobby (it is being torn down) the same credit and save
// happen without the flight. A reward is credited exactly once by its caller.
#pragma once

#include <cstdint>

enum class RewardPath { Level, Quest };

// True when the lobby's coin flight carries it (and will report its landing).
// withFlight false credits without the flight even with the lobby up (for a
// screen being destroyed, which must not build elements any more).
bool CreditReward(int64_t chips, RewardPath path, bool withFlight = true);
