/*
 * Fills the seats for a new match and then schedules the match screen. LoadGameWithTableInfo
 * shuffles the roster, seats the human, tops the roster up if too few robots can afford the boot,
 * and then draws one robot per remaining seat. The helpers share gs._playersUIInfo: each robot
 * seated there rules out its id for the seats that follow, so the human must be seated before
 * anything is counted or drawn. StartPlay is reached only when every seat is filled.
 */
#include "match/table_setup.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/random.h"
#include "screens/preloader.h"
#include "state/gs.h"

namespace {

// Compares ids, not references, so a second roster copy of a seated robot also counts as seated.
// Every seat must already have its info set.
bool seated(const GS& gs, int32_t id) {
  return std::any_of(gs._playersUIInfo.begin(), gs._playersUIInfo.end(),
                     [id](const TablePlayerUIInfo& seat) { return seat.info->id == id; });
}

bool qualifiesNow(const GS& gs, const PlayerDetail& robot, int64_t boot) {
  return RobotQualifies(robot.chip, robot.id, boot) && !seated(gs, robot.id);
}

// Robots that qualify now, counted once per id: the seating takes one robot
// of an id, so copies with the same id must not make the table look full.
int distinctQualifying(const GS& gs, int64_t boot) {
  std::vector<int32_t> ids;
  for (const auto& robot : gs._profileInfo.RoboPlayerDetails) {
    if (qualifiesNow(gs, *robot, boot) && std::find(ids.begin(), ids.end(), robot->id) == ids.end())
      ids.push_back(robot->id);
  }
  return static_cast<int>(ids.size());
}

void shuffleRoster(GS& gs) {
  auto& roster = gs._profileInfo.RoboPlayerDetails;
  std::vector<PlayerRef> order(roster.begin(), roster.end());
  gs.Shuffle(order);
  roster = std::move(order);
}

// Clears the table first, so each round of the top-up loop starts again from the human alone. The
// human must stay at index 0, which the match code treats as the player's seat.
void seatHuman(GS& gs) {
  gs._playersUIInfo.clear();
  TablePlayerUIInfo me;
  me.info = gs._profileInfo.myInfo;
  me.pp = gs.profilePicture();
  gs._playersUIInfo.push_back(std::move(me));
}

void seatRobot(GS& gs, const PlayerRef& robot) {
  TablePlayerUIInfo seat;
  seat.info = robot;
  seat.pp = gs.avatarFor(robot->id);
  gs._playersUIInfo.push_back(std::move(seat));
}

// The richest robot not yet seated by id; null when none is left.
PlayerRef richestUnseated(const GS& gs) {
  PlayerRef best;
  for (const auto& robot : gs._profileInfo.RoboPlayerDetails) {
    if (robot->id == 0 || seated(gs, robot->id)) continue;
    // The strict comparison keeps the earlier robot on a tie, so the shuffle decides between
    // equally rich ones.
    if (!best || robot->chip > best->chip) best = robot;
  }
  return best;
}

}  // namespace

bool RobotQualifies(int64_t chip, int32_t id, int64_t boot) {
  // 5 x boot cannot overflow for any boot the game offers; saturate anyway for stored data.
  const int64_t limit = boot > INT64_MAX / 5 ? INT64_MAX : boot * 5;
  // With a boot of 100 the limit is 500: 500 chips fail and 501 pass. When the limit saturates at
  // INT64_MAX, no robot can exceed it.
  return id != 0 && chip > limit;
}

void LoadGameWithTableInfo(GS& gs) {
  auto& log = gs.host().log;
  gs._tableInfo.deckCount = gs.deck;
  gs._tableInfo.Mode = gs.Mode;
  gs._tableInfo.numOfPlayer = gs.numOfPlayer;
  const int64_t boot = gs._tableInfo.boot_amount;
  const int seats = gs.numOfPlayer;
  // At least three candidates are wanted even at small tables: 2 or 4 seats need 3, 5 seats need
  // 4.
  const int needed = std::max(3, seats - 1);

  // Here copies is the number of roster copies already added. The count is taken before the limit
  // is checked, so the last copy is still used before giving up.
  for (int copies = 0;; ++copies) {
    shuffleRoster(gs);
    seatHuman(gs);
    const int count = distinctQualifying(gs, boot);
    if (count >= needed) break;
    if (copies == kMaxRosterCopies) {
      log.warn("seating: only " + std::to_string(count) + " robots can afford the boot " + std::to_string(boot) +
               " after " + std::to_string(copies) + " roster copies; the richest fill the table");
      break;
    }
    if (!gs.AddRobot(gs._profileInfo)) {
      log.warn("seating: the roster resource could not be read again");
      break;
    }
  }

  // Eligibility is tested afresh for each seat, because the robot just seated changes the answer.
  // The fallback to the richest robot is also decided per seat.
  for (int seat = 1; seat < seats; ++seat) {
    PlayerRef pick;
    for (const auto& robot : gs._profileInfo.RoboPlayerDetails) {
      if (qualifiesNow(gs, *robot, boot)) {
        pick = robot;
        break;
      }
    }
    if (!pick) {
      pick = richestUnseated(gs);
      if (pick) log.warn("seating: seat " + std::to_string(seat) + " takes " + pick->username + " (" +
                         std::to_string(pick->chip) + " chips), short of the boot's fivefold");
    }
    if (!pick) {
      // Too few robots with distinct ids even after the copies: no table.
      log.error("seating: no robot left for seat " + std::to_string(seat) + "; the table is not started");
      // Drops the partly filled table, including the human, so no incomplete seating is left
      // behind.
      gs._playersUIInfo.clear();
      if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(false);
      gs.ShowToastMsg(kNoTableToast, 2);
      return;
    }
    seatRobot(gs, pick);
  }

  gs.FabricCustomeEvents(std::string(VarientName(gs.Mode)) + "_" + std::to_string(seats));
  StartPlay(gs);
}

// The delay runs on real time, so the game's time scale does not change it. The callback holds gs
// by reference, so gs must still exist when it fires.
void StartPlay(GS& gs) {
  const double wait = gs.host().random.range(static_cast<float>(kStartPlayMin), static_cast<float>(kStartPlayMax));
  gs.after(
      wait,
      [&gs] { gs.LoadNextScene("Playing"); },
      platform::TimeKind::Real, "StartPlay");
}
