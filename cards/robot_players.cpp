#include "cards/robot_players.h"

#include <algorithm>
#include <bit>

#include "cards/trick_rules.h"

namespace rules {

RobotPlayers::RobotPlayers(std::vector<RobotLevel> levels, ExpertBudget budget) : expert_(budget) {
  setLevels(std::move(levels));
}

void RobotPlayers::setLevels(std::vector<RobotLevel> levels) {
  levels_ = std::move(levels);
  allClassic_ = std::all_of(levels_.begin(), levels_.end(), [](RobotLevel l) { return l == RobotLevel::Classic; });
}

void RobotPlayers::seatTable(int32_t seats, RobotLevel level, int32_t human) {
  std::vector<RobotLevel> levels(static_cast<size_t>(std::max(0, seats)), level);
  human_ = human;
  setLevels(std::move(levels));
  // The player's seat is nobody's robot: only the robot seats decide the table's kind.
  allClassic_ = level == RobotLevel::Classic;
}

RobotLevel RobotPlayers::level(int32_t seat) const {
  return seat >= 0 && static_cast<size_t>(seat) < levels_.size() ? levels_[static_cast<size_t>(seat)]
                                                                  : RobotLevel::Classic;
}

void RobotPlayers::startMatch(platform::Random& matchStream) {
  uint8_t classic = 0;
  for (size_t seat = 0; seat < levels_.size(); ++seat) {
    if (levels_[seat] == RobotLevel::Classic && static_cast<int32_t>(seat) != human_)
      classic = static_cast<uint8_t>(classic | (1u << seat));
  }
  record_.reset(classic);
  if (!allClassic_) random_.reseed(matchStream.next());
}

void RobotPlayers::onThrow(const MatchState& before, int32_t seat, const CARD& card) {
  if (!allClassic_) record_.onThrow(before, seat, card);
}

void RobotPlayers::onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome) {
  if (!allClassic_) record_.onTrickResolved(resolved, outcome);
}

CARD* RobotPlayers::choose(const MatchState& state, int32_t seat) {
  switch (level(seat)) {
    case RobotLevel::Easy: return chooseEasy(state, seat);
    case RobotLevel::Expert: {
      const int32_t card = expert_.choose(knowledge(state, seat), random_);
      return card < 0 ? nullptr : state.hand(seat).cardAt(card);
    }
    case RobotLevel::Classic: break;
  }
  return classic_.RobotChooseCard(state, seat);
}

CARD* RobotPlayers::chooseEasy(const MatchState& state, int32_t seat) {
  CARD* classic = classic_.RobotChooseCard(state, seat);
  // The opening lead is the ace of spades at every level.
  if (!classic || record_.throws == 0 || random_.uniform() < 0.5) return classic;
  const Hand& hand = state.hand(seat);
  const auto required = RequiredSuit(state, seat);
  const CardSet legal = required ? hand.bits() & SuitMask(*required) : hand.bits();
  CardSet rest = legal;
  for (int32_t pick = random_.intRange(0, CardCount(legal)); pick > 0; --pick) rest &= rest - 1;
  return hand.cardAt(std::countr_zero(rest));
}

}  // namespace rules
