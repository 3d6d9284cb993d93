/*
 * Answers which card a seat throws: the fixed strategy for Classic, a coin toss between that and a
 * random legal card for Easy, a search for Expert. A search can be started early by prepare and is
 * collected by estimates. Both identify a position by seat and record_.throws, so the record has
 * to follow the throws or an old answer is taken for a later position. Call startMatch before the
 * first choice, and choose before onThrow.
 */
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
  // Both keys are reset along with the search, because the same seat and throw count come round
  // again in the next match and would bring back an old answer.
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  pendingKey_ = {};
  leads_.clear();
  doneKey_ = {};
  uint8_t classic = 0;
  for (size_t seat = 0; seat < levels_.size(); ++seat) {
    // One bit per Classic robot, the player's seat left out: four Classic seats with the player at
    // 0 give 0b1110.
    if (levels_[seat] == RobotLevel::Classic && static_cast<int32_t>(seat) != human_)
      classic = static_cast<uint8_t>(classic | (1u << seat));
  }
  record_.reset(classic);
  if (!allClassic_) random_.reseed(matchStream.next());
}

void RobotPlayers::onThrow(const MatchState& before, int32_t seat, const CARD& card) {
  if (keepsRecord()) record_.onThrow(before, seat, card);
}

void RobotPlayers::onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome) {
  if (keepsRecord()) record_.onTrickResolved(resolved, outcome);
}

platform::Random RobotPlayers::searchRandom(const SeatKnowledge& knowledge) const {
  // This is a copy, so a search leaves random_ alone until estimates stores the advanced generator
  // back.
  if (knowledge.seat != human_) return random_;
  // The player's: from what the player knows, so the same position asks the same.
  uint64_t seed = knowledge.own * 0x9e3779b97f4a7c15ULL;
  seed ^= record_.gone + static_cast<uint64_t>(record_.throws) * 0xbf58476d1ce4e5b9ULL;
  return platform::Random(seed);
}

void RobotPlayers::prepare(const MatchState& state, int32_t seat) {
  if (!searches(seat) || state.hand(seat).empty()) return;
  const Key key{seat, record_.throws};
  if (key == doneKey_ || (key == pendingKey_ && pending_.valid())) return;
  if (pending_.valid()) pending_.wait();
  pendingKey_ = key;
  const SeatKnowledge known = knowledge(state, seat);
#if defined(__EMSCRIPTEN__)
  // A web page has no threads: the search runs when its answer is first asked for.
  constexpr auto kSearchLaunch = std::launch::deferred;
#else
  constexpr auto kSearchLaunch = std::launch::async;
#endif
  // Everything is captured by value and the worker builds its own ExpertRobot, so the table can
  // move on and expert_ can be used while it runs.
  pending_ = std::async(kSearchLaunch, [known, random = searchRandom(known), budget = expert_.budget()]() mutable {
    ExpertRobot robot(budget);
    Search search{robot.estimate(known, random), random};
    search.random = random;
    return search;
  });
}

const Estimates& RobotPlayers::estimates(const MatchState& state, int32_t seat) {
  const Key key{seat, record_.throws};
  if (key == doneKey_) return done_.estimates;
  if (key == pendingKey_ && pending_.valid()) {
    // get waits for the worker and leaves pending_ invalid, so from here the answer lives in
    // done_, until another position overwrites it.
    done_ = pending_.get();
  } else {
    if (pending_.valid()) pending_.wait();
    const SeatKnowledge known = knowledge(state, seat);
    platform::Random random = searchRandom(known);
    done_.estimates = expert_.estimate(known, random);
    done_.random = random;
  }
  doneKey_ = key;
  // Repeated calls for one position return above at doneKey_, so reading the estimates again does
  // not advance the robots' draws.
  if (seat != human_) random_ = done_.random;
  return done_.estimates;
}

std::future<RobotPlayers::Search> RobotPlayers::releaseSearch(const MatchState& state, int32_t seat) {
  const Key key{seat, record_.throws};
  if (key == pendingKey_ && pending_.valid() && key != doneKey_) {
    // The caller now owns the future. With the key cleared, a later estimates call for this
    // position searches afresh.
    pendingKey_ = {};
    return std::move(pending_);
  }
  std::promise<Search> ready;
  ready.set_value(Search{estimates(state, seat), random_});
  return ready.get_future();
}

CARD* RobotPlayers::choose(const MatchState& state, int32_t seat) {
  switch (level(seat)) {
    case RobotLevel::Easy: return chooseEasy(state, seat);
    case RobotLevel::Expert: {
      const Estimates& found = estimates(state, seat);
      if (found.best < 0) return nullptr;
      return state.hand(seat).cardAt(breakCircle(state, seat, found));
    }
    case RobotLevel::Classic: break;
  }
  return classic_.RobotChooseCard(state, seat);
}

int32_t RobotPlayers::breakCircle(const MatchState& state, int32_t seat, const Estimates& found) {
  int32_t card = found.cards[static_cast<size_t>(found.best)].card;
  if (!state.trickCards.empty()) return card;
  // Leading from a hand it led from before with nothing discarded since: the
  // table is going round in circles (tricks picked up and thrown again), so
  // the lead it made then is not made again.
  const CardSet own = state.hand(seat).bits();
  int32_t repeated = -1;
  for (const Lead& lead : leads_) {
    if (lead.seat == seat && lead.own == own && lead.gone == record_.gone) repeated = lead.card;
  }
  // With means of 3 for card 12, 1.5 for card 20 and -2 for card 5, a repeated 12 gives way to 20.
  // A lone card has no rival and is thrown again.
  if (repeated == card) {
    double best = -1e300;
    for (int32_t c = 0; c < found.count; ++c) {
      const CardEstimate& e = found.cards[static_cast<size_t>(c)];
      if (e.card != repeated && e.meanChips > best) {
        best = e.meanChips;
        card = e.card;
      }
    }
  }
  // Each call records a lead, so choose must run once per throw: a second call in the same
  // position would see the first as a repeat.
  leads_.push_back({seat, own, record_.gone, card});
  return card;
}

CARD* RobotPlayers::chooseEasy(const MatchState& state, int32_t seat) {
  CARD* classic = classic_.RobotChooseCard(state, seat);
  // The opening lead is the ace of spades at every level.
  if (!classic || record_.throws == 0 || random_.uniform() < 0.5) return classic;
  const Hand& hand = state.hand(seat);
  const auto required = RequiredSuit(state, seat);
  const CardSet legal = required ? hand.bits() & SuitMask(*required) : hand.bits();
  CardSet rest = legal;
  // Clears the lowest set bit pick times, which leaves the drawn card lowest: cards 1, 2 and 4
  // with pick 2 go from 0b10110 to 0b10000, card 4.
  for (int32_t pick = random_.intRange(0, CardCount(legal)); pick > 0; --pick) rest &= rest - 1;
  return hand.cardAt(std::countr_zero(rest));
}

}  // namespace rules
