// The player's match statistics, counted at each settlement with the rest of
// the record: per table (mode and seat count) and over all matches, and the
// chips after each of the last 100 matches. Stored under "statistics" as
//   {"tables": {"Classic 4": {...}, ...}, "all": {...}, "chips": [n, ...]}
// with each line {"matches", "paid", "lost", "streak", "bestStreak", "biggestPot"}.
// Reading never throws: a line that does not read (a field of the wrong type
// or below zero) starts again from zero and the others are kept; chips
// entries that are not whole numbers of chips are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "cards/varient.h"

struct StatisticsLine {
  int32_t matches = 0;
  int32_t paid = 0;        // finished first or second (paid)
  int32_t lost = 0;        // finished as the loser
  int32_t streak = 0;      // paid finishes in a row, now
  int32_t bestStreak = 0;
  int64_t biggestPot = 0;  // the largest payout won in one match

  // The share of matches finished paid, 0 to 1 (0 before the first).
  double winShare() const { return matches > 0 ? static_cast<double>(paid) / matches : 0; }
  bool operator==(const StatisticsLine&) const = default;
};

// How one settled match ended for the player.
struct MatchResult {
  Varient mode = Varient::Classic;
  int32_t seats = 4;
  bool paid = false;
  bool lost = false;
  int64_t payout = 0;       // chips won (0 when not paid)
  int64_t chipsAfter = 0;   // the player's chips after the settlement
};

struct MatchStatistics {
  static constexpr size_t kChipsKept = 100;

  std::map<std::string, StatisticsLine> tables;  // by TableKey
  StatisticsLine all;
  std::deque<int64_t> chips;  // oldest first, at most kChipsKept

  // "Classic 4".
  static std::string TableKey(Varient mode, int32_t seats);
  // Counts one match (saturating, like the other counters).
  void record(const MatchResult& result);
  bool operator==(const MatchStatistics&) const = default;
};

std::string statisticsToText(const MatchStatistics& stats);
// The statistics in `text`; `damaged` gets one line for each part that did not
// read (empty when all did). Text that is not a JSON object reads as fresh.
MatchStatistics statisticsFromText(const std::string& text, std::vector<std::string>& damaged);
