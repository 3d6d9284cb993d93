// The chosen table and the players seated at it. Neither is stored.
// A seat's `info` is the very record of the player (GS._profileInfo.myInfo for
// seat 0, a roster entry for a robot), so chips changed through a seat are the
// saved chips.
#pragma once

#include <cstdint>
#include <memory>

#include "cards/robot_level.h"
#include "cards/varient.h"
#include "state/player_records.h"

namespace platform {
class Picture;
}

struct TableInfo {
  int32_t deckCount = 1;        // recorded only; the deal always uses one deck
  int32_t numOfPlayer = 0;      // seats, 3 to 6
  Varient Mode = Varient::Classic;
  int64_t boot_amount = 0;      // paid by every seat at the start of a match
  RobotLevel robots = RobotLevel::Classic;  // how the table's robots play
};

struct TablePlayerUIInfo {
  PlayerRef info = std::make_shared<PlayerDetail>();
  std::shared_ptr<const platform::Picture> pp;  // profile picture or the robot's avatar; may be null
  int32_t Totalpoints = 0;
};
