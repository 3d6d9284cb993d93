// How a lobby reward (a claimed quest, a level-up bonus) reaches the chips.
//
// With the lobby up it goes through the lobby's coin flight along the level
// or quest path (Dashboard.PathAnimation): the chips are in the balance, 10 %
// of them are counted as level chips and everything is saved at once (one
// atomic save) before any coin flies; the counter counts up and a toast
// follows. Without the lobby (it is being torn down) the same credit and save
// happen without the flight. A reward is credited exactly once by its caller,
// through the wallet (reasons LevelUp and Quest).
#pragma once

#include <cstdint>

enum class RewardPath { Level, Quest };

// Flying: the lobby's coin flight carries it (and will report its landing);
// Credited: in the balance and saved without a flight; Refused: the save
// failed and nothing was credited. withFlight false credits without the
// flight even with the lobby up (for a screen being destroyed, which must not
// build elements any more).
enum class RewardCredit { Flying, Credited, Refused };
RewardCredit CreditReward(int64_t chips, RewardPath path, bool withFlight = true);
