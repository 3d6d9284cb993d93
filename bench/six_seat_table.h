// The table the match benchmarks play: six seats, Classic, the first deck, the
// smallest boot, so every run times the same busy table.
#pragma once

#include "match/table_setup.h"
#include "state/gs.h"

inline void SitAtSixSeatClassic(GS& gs, RobotLevel robots = RobotLevel::Classic) {
  gs.numOfPlayer = 6;
  gs.Mode = Varient::Classic;
  gs.deck = 1;
  gs._tableInfo.boot_amount = 100;
  gs._tableInfo.robots = robots;
  LoadGameWithTableInfo(gs);
}
