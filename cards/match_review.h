// The review of the player's match: every throw where the Expert, reading the
// player's own knowledge, would have thrown another card, with the estimated
// change in the chance of finishing paid (the Expert's card against the one
// thrown, over the same deals), worst first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cards/expert_robot.h"

namespace rules {

struct ReviewEntry {
  int32_t trick = 0;          // 1 for the first trick
  int32_t played = -1;        // canonical card indexes
  int32_t better = -1;
  double paidChange = 0;      // chance of finishing paid: thrown less the Expert's (negative: lost)
  double chipsChange = 0;     // mean chips in boots, the same way
};

// The entry for throwing `played` where `estimates` were made; nothing when the
// Expert would have thrown the same card, or when there was no choice.
std::optional<ReviewEntry> Judge(const Estimates& estimates, int32_t played, int32_t trick);

class MatchReview {
 public:
  void clear() { entries_.clear(); }
  void add(const ReviewEntry& entry);
  // Worst first: the largest loss of the chance of being paid, then of chips, then the earlier trick.
  const std::vector<ReviewEntry>& entries() const { return entries_; }

 private:
  std::vector<ReviewEntry> entries_;
};

}  // namespace rules
