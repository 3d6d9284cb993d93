#include "cards/expert_robot.h"

#include <algorithm>
#include <cassert>

#include "cards/playout_policy.h"
#include "platform/random.h"

namespace rules {

double EndingChips(const MatchState& finished, int32_t seat, std::optional<int32_t> loser, double loserPenalty,
                   bool* paid) {
  const int32_t seats = finished.numOfPlayer();
  const auto& order = finished.WinnerData;
  const size_t paidRows = order.size() - (loser ? 1 : 0);
  // The table's payouts on a boot of 100, in boots.
  double chips = -1.0;
  bool wasPaid = false;
  for (size_t row = 0; row < paidRows && row < 2; ++row) {
    if (order[row] != seat) continue;
    const int64_t payout = Payout(seats, 100, static_cast<int32_t>(row));
    chips += static_cast<double>(payout) / 100.0;
    wasPaid = payout > 0;
  }
  if (loser && *loser == seat) chips -= loserPenalty;
  if (paid) *paid = wasPaid;
  return chips;
}

double ExpertRobot::playOut(int32_t seat, int32_t card, bool& paid) {
  engine_.Resume(seat);
  MatchEngine::Events events = engine_.Throw(seat, play_.cards[static_cast<size_t>(card)]);
  for (int32_t plays = 1;; ) {
    const MatchEvent* turn = nullptr;
    for (const MatchEvent& event : events) {
      if (event.kind == MatchEvent::Kind::Turn) turn = &event;
    }
    if (engine_.over()) break;
    if (!turn) {
      events = engine_.Next();
      continue;
    }
    if (++plays > 5000) break;  // a guard; real matches end long before
    CARD* next = turn->card;
    if (!next) {
      next = budget_.shrewdSelf && turn->seat == seat ? ShrewdChoice(play_, seat)
                                                      : classic_.RobotChooseCard(play_, turn->seat);
    }
    events = engine_.Throw(turn->seat, *next);
  }
  const auto loser = CompleteFinishingOrder(play_);
  return EndingChips(play_, seat, loser, budget_.loserPenalty, &paid);
}

Estimates ExpertRobot::estimate(const SeatKnowledge& knowledge, platform::Random& random) {
  Estimates result;
  lastPlayouts_ = 0;
  for (CardSet rest = knowledge.legal(); rest != 0; rest &= rest - 1) {
    result.cards[static_cast<size_t>(result.count++)].card = std::countr_zero(rest);
  }
  if (result.count == 0) return result;
  result.best = 0;
  if (result.count == 1) return result;

  const int32_t deals =
      std::clamp(budget_.playouts / result.count, budget_.minDeals, std::max(budget_.minDeals, budget_.maxDeals));
  std::array<double, kDeckSize> sums{};
  std::array<int32_t, kDeckSize> paidCounts{};
  for (int32_t d = 0; d < deals; ++d) {
    // Every candidate meets the same deal, so their difference is the card's alone.
    const platform::Random dealRandom = random;
    for (int32_t c = 0; c < result.count; ++c) {
      platform::Random same = dealRandom;
      Deal(knowledge, same, play_);
      if (c + 1 == result.count) random = same;
      bool paid = false;
      sums[static_cast<size_t>(c)] += playOut(knowledge.seat, result.cards[static_cast<size_t>(c)].card, paid);
      paidCounts[static_cast<size_t>(c)] += paid ? 1 : 0;
    }
  }
  for (int32_t c = 0; c < result.count; ++c) {
    auto& estimate = result.cards[static_cast<size_t>(c)];
    estimate.deals = deals;
    estimate.meanChips = sums[static_cast<size_t>(c)] / deals;
    estimate.paidShare = static_cast<double>(paidCounts[static_cast<size_t>(c)]) / deals;
    // Ties keep the lower card: the first met.
    if (estimate.meanChips > result.cards[static_cast<size_t>(result.best)].meanChips) result.best = c;
  }
  result.playouts = deals * result.count;
  lastPlayouts_ = result.playouts;
  return result;
}

int32_t ExpertRobot::choose(const SeatKnowledge& knowledge, platform::Random& random) {
  const Estimates estimates = estimate(knowledge, random);
  return estimates.best < 0 ? -1 : estimates.cards[static_cast<size_t>(estimates.best)].card;
}

}  // namespace rules
