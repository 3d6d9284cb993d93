// The per-match trace of the simulator, one JSON object per match:
// {"seats","mode","hands","plays","tricks","finish","loser"} where "hands" are
// the dealt, sorted hands by card name, "plays" every throw as [seat, card],
// "tricks" every resolved trick as [winner seat, picked up], "finish" the
// completed finishing order and "loser" the last-row seat or null.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/simulator.h"

namespace rules {

class MatchTraceRecorder : public SimObserver {
 public:
  MatchTraceRecorder(int32_t seats, Varient mode) : seats_(seats), mode_(mode) {}
  // The table the next match is traced at.
  void setTable(int32_t seats, Varient mode) {
    seats_ = seats;
    mode_ = mode;
  }

  void onDeal(const MatchState& dealt) override;
  void onThrow(const MatchState& before, int32_t seat, const CARD& card) override;
  void onTrickResolved(const MatchState& resolved, const TrickOutcome& outcome) override;
  void onMatchEnd(const MatchState& finished, const MatchResult& result) override;

  // The last finished match.
  const nlohmann::ordered_json& lastMatch() const { return last_; }

 private:
  int32_t seats_;
  Varient mode_;
  std::vector<std::vector<int32_t>> hands_;
  std::vector<std::pair<int32_t, int32_t>> plays_;   // seat, card index
  std::vector<std::pair<int32_t, bool>> tricks_;     // winner, picked up
  nlohmann::ordered_json last_;
};

}  // namespace rules
