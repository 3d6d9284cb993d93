// The ledger of granted purchases: the tokens of every purchase whose chips
// were credited, so a purchase presented again (a replay, or one found
// unconsumed after a crash) is consumed without a second credit.
//
// Each entry keeps the purchase's signed time and the chips it credited (a
// restore of the cloud record gives back the chips of purchases the record
// does not hold). The newest kKept (up to kKept + kSlack) entries by time are kept one by one; older
// ones are summarised by the newest time among them: a purchase signed at or
// before that time counts as granted unless the game still waits for it (it
// was started here and never credited: the caller knows). So the stored
// ledger, and what reading it costs at start, stay bounded however many
// purchases there were, and no token is ever credited twice.
//
// Stored as {"tokens": [[token, time ms, chips], ...], "summarisedThrough":
// time ms, "summarised": count}. The bare list of tokens an earlier version
// wrote is read too: those tokens have no time and are kept one by one.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/json.h"

namespace billing {

struct GrantedPurchase {
  std::string token;
  int64_t timeMs = -1;  // the signed purchase time; -1 unknown (kept one by one)
  int64_t chips = 0;    // credited with it; 0 unknown
};

class GrantedLedger {
 public:
  static constexpr size_t kKept = 1000;
  // Timed entries beyond kKept wait for this many more before the oldest are summarised.
  static constexpr size_t kSlack = 250;
  static constexpr int64_t kNothingSummarised = std::numeric_limits<int64_t>::min();

  // Reads the stored text; false (the ledger left empty) when it is not a ledger.
  bool read(const std::string& text);
  platform::Json toJson() const;

  // The token was credited, or is summarised (signed at or before the summary's time).
  bool holds(const std::string& token, int64_t timeMs) const;
  bool holdsToken(const std::string& token) const { return index_.count(token) > 0; }
  void add(GrantedPurchase entry);
  // Every entry of `other` this ledger lacks, and its summary when later than ours.
  void merge(const GrantedLedger& other);

  const std::vector<GrantedPurchase>& entries() const { return entries_; }
  int64_t summarisedThrough() const { return summarisedThrough_; }
  int64_t summarisedCount() const { return summarised_; }
  void setSummary(int64_t through, int64_t count);
  // Every purchase granted: the entries and the summarised ones.
  int64_t size() const { return static_cast<int64_t>(entries_.size()) + summarised_; }

 private:
  void trim();
  void reindex();

  std::vector<GrantedPurchase> entries_;
  std::unordered_map<std::string, size_t> index_;
  int64_t summarisedThrough_ = kNothingSummarised;
  int64_t summarised_ = 0;
};

}  // namespace billing
