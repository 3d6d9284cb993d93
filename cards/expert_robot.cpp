/*
 * Estimates what each legal throw is worth by sampling: the unseen cards are dealt at random in
 * agreement with the seat's knowledge, the match is played to its end once per candidate, and the
 * ending is scored in boots. ExpertRobot::choose only picks the winner out of estimate, which does
 * the sampling and calls narrow at intervals to drop cards that are clearly behind. The two share
 * scores_, a table with one row per deal and one column per candidate, so narrow can compare cards
 * deal by deal.
 */
#include "cards/expert_robot.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "cards/quick_playout.h"
#include "platform/random.h"

namespace rules {

namespace {

// The seat's chips in boots when it finished in `row` (-1: unpaid) of the
// order, on the table's payouts for a boot of 100.
double ChipsOfRow(int32_t seats, int32_t row, bool loser, double loserPenalty, bool* paid) {
  // Starts at the boot already paid, so an unpaid seat scores -1 and an unpaid loser at the
  // default penalty of 1.0 scores -2.
  double chips = -1.0;
  bool wasPaid = false;
  if (row >= 0) {
    const int64_t payout = Payout(seats, 100, row);
    chips += static_cast<double>(payout) / 100.0;
    wasPaid = payout > 0;
  }
  if (loser) chips -= loserPenalty;
  if (paid) *paid = wasPaid;
  return chips;
}

// The seat's row among the paid ones (the first two, the loser's excepted), or -1.
template <class Order>
int32_t PaidRow(const Order& order, size_t size, int32_t seat, bool hasLoser) {
  // The loser is taken to stand last in the order, so leaving out one row leaves out the loser.
  const size_t paidRows = size - (hasLoser ? 1 : 0);
  for (size_t row = 0; row < paidRows && row < 2; ++row) {
    if (order[row] == seat) return static_cast<int32_t>(row);
  }
  return -1;
}

}  // namespace

double EndingChips(const MatchState& finished, int32_t seat, std::optional<int32_t> loser, double loserPenalty,
                   bool* paid) {
  const int32_t row = PaidRow(finished.WinnerData, finished.WinnerData.size(), seat, loser.has_value());
  // An empty `loser` equals no seat, so the penalty then falls on nobody.
  return ChipsOfRow(finished.numOfPlayer(), row, loser == seat, loserPenalty, paid);
}

double EndingChips(const QuickTable& finished, int32_t seat, std::optional<int32_t> loser, double loserPenalty,
                   bool* paid) {
  const int32_t row = PaidRow(finished.order, static_cast<size_t>(finished.orderCount), seat, loser.has_value());
  return ChipsOfRow(finished.seats, row, loser == seat, loserPenalty, paid);
}

Estimates ExpertRobot::estimate(const SeatKnowledge& knowledge, platform::Random& random) {
  Estimates result;
  lastPlayouts_ = 0;
  // Clearing the lowest bit each round lists the candidates in ascending canonical order, which
  // the tie rule at the end relies on.
  for (CardSet rest = knowledge.legal(); rest != 0; rest &= rest - 1) {
    result.cards[static_cast<size_t>(result.count++)].card = std::countr_zero(rest);
  }
  if (result.count == 0) return result;
  result.best = 0;
  // A forced card is returned as best with 0 deals and 0 playouts, and nothing is drawn from
  // `random`.
  if (result.count == 1) return result;

  // With the default budget 5 candidates get 800 / 5 = 160 deals each, while 2 would get 400 and
  // are held to 200. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  const int32_t deals =
      std::clamp(budget_.playouts / result.count, budget_.minDeals, std::max(budget_.minDeals, budget_.maxDeals));
  const auto count = static_cast<size_t>(result.count);
  scores_.assign(static_cast<size_t>(deals) * count, 0.0f);
  std::array<bool, kDeckSize> live{};
  std::fill_n(live.begin(), count, true);
  std::array<double, kDeckSize> sums{};
  std::array<int32_t, kDeckSize> paidCounts{}, dealtCounts{};
  for (int32_t d = 0; d < deals; ++d) {
    // Every candidate meets the same deal, so their difference is the card's alone.
    const QuickTable dealt = QuickTable::Of(knowledge, DealUnseen(knowledge, random));
    for (size_t c = 0; c < count; ++c) {
      if (!live[c]) continue;
      // PlayOut plays on the table it is given, so each candidate needs its own copy of the deal.
      QuickTable play = dealt;
      const auto loser = PlayOut(play, knowledge.seat, result.cards[c].card);
      bool paid = false;
      const double score = EndingChips(play, knowledge.seat, loser, budget_.loserPenalty, &paid);
      sums[c] += score;
      scores_[static_cast<size_t>(d) * count + c] = static_cast<float>(score);
      paidCounts[c] += paid ? 1 : 0;
      ++dealtCounts[c];
      ++result.playouts;
    }
    const int32_t done = d + 1;
    // The check after the last deal is skipped, as it could save no more playouts. narrow comes
    // last in the condition because it changes `live`.
    if (budget_.stopEarly && done % budget_.minDeals == 0 && done < deals && !narrow(result, done, live)) break;
  }
  for (size_t c = 0; c < count; ++c) {
    auto& estimate = result.cards[c];
    estimate.deals = dealtCounts[c];
    // Each card is averaged over its own deals, since a dropped card has fewer than one that
    // stayed to the end.
    estimate.meanChips = sums[c] / dealtCounts[c];
    estimate.paidShare = static_cast<double>(paidCounts[c]) / dealtCounts[c];
  }
  // The best card still in the running; ties keep the lower card, the first met.
  result.best = -1;
  for (size_t c = 0; c < count; ++c) {
    // A dropped card keeps its estimate in the result but cannot become best, even if its mean
    // over fewer deals is the higher one.
    if (live[c] && (result.best < 0 || result.cards[c].meanChips > result.cards[static_cast<size_t>(result.best)].meanChips))
      result.best = static_cast<int32_t>(c);
  }
  lastPlayouts_ = result.playouts;
  return result;
}

// Reads only the columns of live cards; these have a score for every one of the first `dealt`
// deals, whereas a dropped card's later rows are just the initial zeros.
bool ExpertRobot::narrow(const Estimates& result, int32_t dealt, std::array<bool, kDeckSize>& live) const {
  // Three standard errors of the paired difference over the same deals.
  constexpr double kClearly = 3.0;
  const auto count = static_cast<size_t>(result.count);
  const auto score = [&](int32_t d, size_t c) { return static_cast<double>(scores_[static_cast<size_t>(d) * count + c]); };
  const auto mean = [&](size_t c) {
    double sum = 0;
    for (int32_t d = 0; d < dealt; ++d) sum += score(d, c);
    return sum / dealt;
  };
  size_t best = count;
  double bestMean = 0;
  for (size_t c = 0; c < count; ++c) {
    if (!live[c]) continue;
    const double m = mean(c);
    if (best == count || m > bestMean) {
      best = c;
      bestMean = m;
    }
  }
  int32_t left = 0;
  for (size_t c = 0; c < count; ++c) {
    if (!live[c] || c == best) continue;
    double sum = 0, squares = 0;
    for (int32_t d = 0; d < dealt; ++d) {
      const double difference = score(d, c) - score(d, best);
      sum += difference;
      squares += difference * difference;
    }
    const double meanDifference = sum / dealt;
    // Rounding can push this slightly below zero when all differences are nearly equal, and the
    // square root would then give NaN.
    const double variance = std::max(0.0, squares / dealt - meanDifference * meanDifference);
    // Over 12 deals with a mean difference of -0.5 and a variance of 0.25, the margin is 3 *
    // sqrt(0.25 / 12) = 0.43, and -0.07 is below zero: the card goes. A card that scored the same
    // as the best on every deal gives exactly 0 and stays.
    if (meanDifference + kClearly * std::sqrt(variance / dealt) < 0) {
      live[c] = false;
    } else {
      ++left;
    }
  }
  return left > 0;
}

int32_t ExpertRobot::choose(const SeatKnowledge& knowledge, platform::Random& random) {
  const Estimates estimates = estimate(knowledge, random);
  return estimates.best < 0 ? -1 : estimates.cards[static_cast<size_t>(estimates.best)].card;
}

}  // namespace rules
