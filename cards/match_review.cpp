/*
 * Turns the Expert's estimates for one decision into a review entry when the player threw another
 * card, and keeps the entries sorted. Judge compares the thrown card with the best one, and
 * MatchReview::add files the result.
 */
#include "cards/match_review.h"

#include <algorithm>

namespace rules {

std::optional<ReviewEntry> Judge(const Estimates& estimates, int32_t played, int32_t trick) {
  if (estimates.count < 2 || estimates.best < 0) return std::nullopt;
  // Every card the player could throw was played out, the thrown one too.
  const CardEstimate* thrown = nullptr;
  for (int32_t c = 0; c < estimates.count; ++c) {
    if (estimates.cards[static_cast<size_t>(c)].card == played) thrown = &estimates.cards[static_cast<size_t>(c)];
  }
  const CardEstimate& best = estimates.cards[static_cast<size_t>(estimates.best)];
  // A card that is not among the candidates gives no entry either.
  if (!thrown || thrown->card == best.card) return std::nullopt;
  // A paid share of 0.40 against 0.55 gives -0.15. The best card is chosen by mean chips, so
  // paidChange can also be positive.
  return ReviewEntry{trick, played, best.card, thrown->paidShare - best.paidShare, thrown->meanChips - best.meanChips};
}

void MatchReview::add(const ReviewEntry& entry) {
  entries_.push_back(entry);
  std::stable_sort(entries_.begin(), entries_.end(), [](const ReviewEntry& a, const ReviewEntry& b) {
    if (a.paidChange != b.paidChange) return a.paidChange < b.paidChange;
    if (a.chipsChange != b.chipsChange) return a.chipsChange < b.chipsChange;
    return a.trick < b.trick;
  });
}

}  // namespace rules
