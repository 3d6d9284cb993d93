/*
 * Collects a match as card indices while it is played and turns it into JSON when it ends. onDeal
 * starts a fresh record, onThrow and onTrickResolved append to it in play order, and onMatchEnd
 * builds the object that lastMatch returns. One recorder can serve many matches, provided each
 * begins with onDeal.
 */
#include "cards/sim_trace.h"

#include <string>

namespace rules {

namespace {

std::string NameOf(int32_t index) { return std::string(CardNames()[static_cast<size_t>(index)]); }

}  // namespace

void MatchTraceRecorder::onDeal(const MatchState& dealt) {
  // The indices are copied now because the hands change as cards are thrown.
  hands_.assign(static_cast<size_t>(dealt.numOfPlayer()), {});
  for (int32_t seat = 0; seat < dealt.numOfPlayer(); ++seat) {
    for (const CARD* card : dealt.hand(seat)) hands_[static_cast<size_t>(seat)].push_back(dealt.indexOf(*card));
  }
  plays_.clear();
  tricks_.clear();
}

void MatchTraceRecorder::onThrow(const MatchState& before, int32_t seat, const CARD& card) {
  // The index is a pointer difference, so the card must lie in this state's own pool.
  plays_.emplace_back(seat, before.indexOf(card));
}

void MatchTraceRecorder::onTrickResolved(const MatchState&, const TrickOutcome& outcome) {
  tricks_.emplace_back(outcome.winner, outcome.pickedUp);
}

void MatchTraceRecorder::onMatchEnd(const MatchState& finished, const MatchResult& result) {
  using nlohmann::ordered_json;
  ordered_json hands = ordered_json::array();
  for (const auto& hand : hands_) {
    ordered_json names = ordered_json::array();
    for (const int32_t index : hand) names.push_back(NameOf(index));
    hands.push_back(std::move(names));
  }
  ordered_json plays = ordered_json::array();
  for (const auto& [seat, index] : plays_) plays.push_back(ordered_json::array({seat, NameOf(index)}));
  ordered_json tricks = ordered_json::array();
  for (const auto& [winner, pickedUp] : tricks_) tricks.push_back(ordered_json::array({winner, pickedUp}));

  // ordered_json keeps insertion order, so the assignments below fix the order of the keys.
  last_ = ordered_json::object();
  last_["seats"] = seats_;
  last_["mode"] = std::string(VarientName(mode_));
  last_["hands"] = std::move(hands);
  last_["plays"] = std::move(plays);
  last_["tricks"] = std::move(tricks);
  last_["finish"] = finished.WinnerData;
  last_["loser"] = result.loser ? ordered_json(*result.loser) : ordered_json(nullptr);
}

}  // namespace rules
