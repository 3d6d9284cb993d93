// The Expert robot: it reads only what its seat knows (SeatKnowledge), draws
// deals of the unseen cards that agree with it, plays each card it may throw
// to the end of the match on every deal, and throws the card whose endings
// pay the seat best on average.
//
// An ending is scored as the seat's chips in boots: its payout (row 0 or 1 of
// the finishing order, as the table pays them) less the boot it paid, and a
// further penalty for finishing last (the loser). In the playouts the other
// seats throw the Classic robot's card and this seat its own quick choice
// (ShrewdChoice; both measured, that one wins clearly). A Classic seat's
// throws also tell what it does not hold (see TableRecord), so the deals
// against Classic robots close in on their real hands. Every card it may
// throw is tried, even two of one suit with only discarded cards between
// them: a trick ended by a Thola is picked up, and which of the two the
// picker took and which stayed in hand changes the rest of the match
// (trying only the lower of such a run made the Expert the loser of about
// 10 matches in 100 against Classic robots instead of 2).
//
// The work per decision is bounded: `playouts` in all, shared evenly by the
// candidates (at least `minDeals` deals each). Every `minDeals` deals, a card
// whose paired difference to the best card over the same deals lies more than
// three standard errors below zero is played out no further (measured over
// 10,000 matches against Classic robots: the same first-finish and loser
// shares, a quarter fewer playouts). Nothing depends on the clock, so one
// seed gives the same choice on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cards/match_state.h"
#include "cards/quick_playout.h"
#include "cards/seat_knowledge.h"

namespace platform {
class Random;
}

namespace rules {

struct ExpertBudget {
  int32_t playouts = 800;
  int32_t minDeals = 12;
  int32_t maxDeals = 200;
  double loserPenalty = 1.0;  // in boots
  // Stop playing out a card once the playouts so far show it clearly behind
  // the best (see estimate); off: every card gets the whole budget.
  bool stopEarly = true;
};

// One candidate's playouts: the mean score and how often the seat was paid.
struct CardEstimate {
  int32_t card = -1;  // canonical index
  double meanChips = 0;
  double paidShare = 0;
  int32_t deals = 0;
};

struct Estimates {
  std::array<CardEstimate, kDeckSize> cards{};
  int32_t count = 0;
  int32_t best = -1;  // index into cards
  int32_t playouts = 0;
};

// The seat's chips in boots for a finished match whose order is complete.
double EndingChips(const MatchState& finished, int32_t seat, std::optional<int32_t> loser, double loserPenalty,
                   bool* paid = nullptr);
double EndingChips(const QuickTable& finished, int32_t seat, std::optional<int32_t> loser, double loserPenalty,
                   bool* paid = nullptr);

class ExpertRobot {
 public:
  explicit ExpertRobot(ExpertBudget budget = {}) : budget_(budget) {}

  // The card (canonical index) the seat throws; -1 for an empty hand.
  int32_t choose(const SeatKnowledge& knowledge, platform::Random& random);
  // Every card it may throw with its estimate; a single legal card is not played out.
  Estimates estimate(const SeatKnowledge& knowledge, platform::Random& random);

  const ExpertBudget& budget() const { return budget_; }
  // Playouts of the last estimate (0 when the choice was forced).
  int32_t lastPlayouts() const { return lastPlayouts_; }

 private:
  // After `dealt` deals: drops from `live` every card clearly behind the best
  // one; false when only the best is left.
  bool narrow(const Estimates& result, int32_t dealt, std::array<bool, kDeckSize>& live) const;

  ExpertBudget budget_;
  int32_t lastPlayouts_ = 0;
  std::vector<float> scores_;  // per deal, per candidate
};

}  // namespace rules
