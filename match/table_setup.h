// Seating a table and starting the match screen.
//
// LoadGameWithTableInfo(gs): the caller has set gs.numOfPlayer, gs.Mode,
// gs.deck and gs._tableInfo.boot_amount and turned the waiting indicator on.
//   1. The choice is copied into gs._tableInfo.
//   2. The roster is shuffled (gs.Shuffle) and seat 0 is the human player
//      (myInfo and profilePicture()). A robot qualifies when its chips exceed five
//      times the boot (strictly) and no seated player has its id (so id 0,
//      the human's, never does). With fewer than max(3, seats - 1) qualifying
//      robots, a fresh copy of the roster resource is appended (gs.AddRobot)
//      and the draw repeats - at most kMaxRosterCopies times. If still short,
//      the richest robots with distinct ids that are not seated fill the rest
//      (logged); the shipped roster never needs either. Robots are counted
//      once per id. When even that leaves a seat empty (a roster of too few
//      distinct ids), no table starts: the seats are cleared, the waiting
//      indicator goes off and the toast kNoTableToast says so.
//   3. Seats 1..n-1: the first robot in roster order that qualifies then,
//      with its avatar "U_" + id (no picture when there is none).
//   4. The analytics event <Mode>_<seats>, e.g. Challenging_5.
//   5. StartPlay: after 0.5..1.0 s of real time (drawn uniformly), the match
//      screen "Playing".
#pragma once

#include <cstdint>

class GS;

inline constexpr int kMaxRosterCopies = 3;
inline constexpr double kStartPlayMin = 0.5;
inline constexpr double kStartPlayMax = 1.0;
inline constexpr const char* kNoTableToast = "No table could be seated, please try again";

void LoadGameWithTableInfo(GS& gs);
void StartPlay(GS& gs);

// Whether a robot with these chips and id may sit at a table with this boot (seated ids aside).
bool RobotQualifies(int64_t chip, int32_t id, int64_t boot);
