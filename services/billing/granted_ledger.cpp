/*
 * Keeps granted purchase tokens in entries_, with index_ mapping a token to its position, and
 * folds old timed entries into a cut-off time and a count. New entries and new summaries are
 * passed to trim, which may drop entries and then rebuilds the index because positions have moved.
 */
#include "services/billing/granted_ledger.h"

#include <algorithm>

#include "state/saturating.h"

namespace billing {

bool GrantedLedger::read(const std::string& text) {
  *this = GrantedLedger{};
  const auto json = platform::parseJson(text);
  if (!json) return false;
  if (json->is_array()) {
    for (const auto& token : *json)
      if (token.is_string()) entries_.push_back({token.get<std::string>(), -1, 0});
    reindex();
    return true;
  }
  if (!json->is_object()) return false;
  const auto tokens = json->find("tokens");
  if (tokens == json->end() || !tokens->is_array()) return false;
  for (const auto& row : *tokens) {
    // A malformed row is skipped and the rest are still read; in a good row a time that is no
    // integer stays -1 and a negative chip count becomes 0.
    if (!row.is_array() || row.size() != 3 || !row[0].is_string() || row[0].get<std::string>().empty()) continue;
    GrantedPurchase entry{row[0].get<std::string>(), -1, 0};
    if (row[1].is_number_integer()) entry.timeMs = std::max<int64_t>(-1, row[1].get<int64_t>());
    if (row[2].is_number_integer()) entry.chips = std::max<int64_t>(0, row[2].get<int64_t>());
    entries_.push_back(std::move(entry));
  }
  platform::getField(*json, "summarisedThrough", summarisedThrough_);
  platform::getField(*json, "summarised", summarised_);
  summarised_ = std::max<int64_t>(0, summarised_);
  // trim may return without rebuilding the index, so it is built here first.
  reindex();
  trim();
  return true;
}

platform::Json GrantedLedger::toJson() const {
  platform::Json tokens = platform::Json::array();
  for (const auto& e : entries_) tokens.push_back(platform::Json::array({e.token, e.timeMs, e.chips}));
  return {{"tokens", std::move(tokens)}, {"summarisedThrough", summarisedThrough_}, {"summarised", summarised_}};
}

bool GrantedLedger::holds(const std::string& token, int64_t timeMs) const {
  // An unknown time (-1) is never covered by the summary; such a purchase is matched by its token
  // alone.
  return holdsToken(token) || (timeMs >= 0 && timeMs <= summarisedThrough_);
}

void GrantedLedger::add(GrantedPurchase entry) {
  if (entry.token.empty() || holdsToken(entry.token)) return;
  // The position is taken before push_back, so it is that of the new entry.
  index_[entry.token] = entries_.size();
  entries_.push_back(std::move(entry));
  trim();
}

void GrantedLedger::merge(const GrantedLedger& other) {
  for (const auto& e : other.entries_) {
    if (holdsToken(e.token)) continue;
    index_[e.token] = entries_.size();
    entries_.push_back(e);
  }
  if (other.summarisedThrough_ > summarisedThrough_) {
    summarisedThrough_ = other.summarisedThrough_;
    // The larger count is taken, not the sum, since both ledgers may have summarised the same
    // purchases.
    summarised_ = std::max(summarised_, other.summarised_);
  }
  trim();
}

void GrantedLedger::setSummary(int64_t through, int64_t count) {
  summarisedThrough_ = through;
  summarised_ = std::max<int64_t>(0, count);
  trim();
}

void GrantedLedger::trim() {
  // Entries the summary covers need not be kept; beyond kKept timed entries
  // the oldest go into it. Entries of unknown time always stay.
  const auto covered = [this](const GrantedPurchase& e) { return e.timeMs >= 0 && e.timeMs <= summarisedThrough_; };
  size_t timed = 0;
  for (const auto& e : entries_) timed += e.timeMs >= 0;
  const size_t coveredCount = static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), covered));
  // Trimmed in batches, so adding one purchase costs little.
  if (timed - coveredCount <= kKept + kSlack && coveredCount == 0) return;
  std::vector<int64_t> times;
  for (const auto& e : entries_)
    if (e.timeMs >= 0 && !covered(e)) times.push_back(e.timeMs);
  // With 1251 timed entries at times 1 to 1251 and nothing summarised, position 250 holds time
  // 251: 251 entries go into the summary and 1000 stay. Entries that share the cut-off time go
  // with it, so fewer than kKept may remain.
  if (times.size() > kKept) {
    // The summary moves up to the newest of the oldest ones past kKept.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() - kKept - 1), times.end());
    summarisedThrough_ = std::max(summarisedThrough_, times[times.size() - kKept - 1]);
  }
  std::vector<GrantedPurchase> kept;
  for (auto& e : entries_) {
    // covered reads summarisedThrough_ afresh on each call, so it now applies the raised cut-off.
    if (covered(e)) {
      addSaturating(summarised_, int64_t{1});
    } else {
      kept.push_back(std::move(e));
    }
  }
  entries_ = std::move(kept);
  reindex();
}

void GrantedLedger::reindex() {
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].token] = i;
}

}  // namespace billing
