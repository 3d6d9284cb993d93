// Watches a match on the real match screen through the engine's events and
// checks the rules' invariants where the player would see them go wrong:
//   - after every throw: the thrower's card-count badge shows its hand size;
//   - after every Thola: the table pauses 2 to 3 s (after the 0.5 s flight)
//     before the trick is over;
//   - after every trick: the 52 cards are each in exactly one hand or the
//     discards, every hand is sorted, the human's card views show the hand in
//     its order, every badge shows its seat's hand size, nothing is left on the
//     table, and the finishing order is the first two seats to empty.
// It also records the plays ("seat:card") and the trick count for known answers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "cards/hand_sort.h"
#include "cards/match_engine.h"
#include "cards/ui/card_distribution.h"
#include "platform/scheduler.h"

class MatchWatcher {
 public:
  static constexpr double kFlight = CardDistribution::kThrowSeconds;
  static constexpr double kFrame = 1.0 / 60;

  void attach(CardDistribution& engine, const platform::Scheduler& clock) {
    engine_ = &engine;
    clock_ = &clock;
    engine.listen([this](const rules::MatchEvent& event) { onEvent(event); });
  }

  std::string plays;
  int32_t tricks = 0, pickups = 0, tholas = 0, tricksChecked = 0;
  std::vector<int32_t> emptied;  // seats in the order their hands first emptied
  bool ended = false;
  rules::MatchEnd end = rules::MatchEnd::Stalled;

 private:
  using Kind = rules::MatchEvent::Kind;

  void onEvent(const rules::MatchEvent& event) {
    const rules::MatchState& state = engine_->state;
    switch (event.kind) {
      case Kind::CardThrown:
        if (!plays.empty()) plays += ' ';
        plays += std::to_string(event.seat) + ":" + event.card->card_name;
        EXPECT_EQ(event.count, static_cast<int32_t>(state.hand(event.seat).size()));
        EXPECT_EQ(badge(event.seat), std::to_string(state.hand(event.seat).size()))
            << "seat " << event.seat << "'s badge after its throw of " << event.card->card_name;
        throwTime_ = clock_->gameTime();
        break;
      case Kind::HandEmptied:
        if (std::find(emptied.begin(), emptied.end(), event.seat) == emptied.end()) emptied.push_back(event.seat);
        break;
      case Kind::Thola:
        ++tholas;
        tholaTime_ = throwTime_;
        break;
      case Kind::TrickOver:
        if (event.pickedUp) {
          const double pause = clock_->gameTime() - tholaTime_ - kFlight;
          EXPECT_GE(pause, 2.0 - kFrame) << "the table did not pause after the Thola";
          EXPECT_LE(pause, 3.0 + 2 * kFrame) << "the pause after the Thola ran long";
        }
        break;
      case Kind::TrickResolved:
        ++tricks;
        if (event.pickedUp) {
          ++pickups;
        } else {
          for (const CARD* card : engine_->engine.lastTrick().trick())
            discarded_.set(static_cast<size_t>(state.indexOf(*card)));
        }
        break;
      case Kind::TrickCleared:
        checkTable();
        break;
      case Kind::MatchOver:
        ended = true;
        end = event.end;
        break;
      case Kind::FinishingEntry:
      case Kind::Turn:
        break;
    }
  }

  std::string badge(int32_t seat) const {
    const auto& views = engine_->seatViews;
    return static_cast<size_t>(seat) < views.size() ? views[static_cast<size_t>(seat)]->countText() : "";
  }

  void checkTable() {
    ++tricksChecked;
    const rules::MatchState& state = engine_->state;
    EXPECT_TRUE(state.trickCards.empty());
    EXPECT_TRUE(engine_->deckCardCells.empty()) << "card views left on the table";
    std::bitset<rules::kDeckSize> seen = discarded_;
    size_t total = discarded_.count();
    for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat) {
      const auto& hand = state.hand(seat);
      EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end(), [](const CARD* a, const CARD* b) {
        return rules::HandSortKey(*a) < rules::HandSortKey(*b);
      })) << "seat " << seat << "'s hand is out of order";
      for (const CARD* card : hand) {
        const auto index = static_cast<size_t>(state.indexOf(*card));
        EXPECT_FALSE(seen.test(index)) << card->card_name << " is in two places";
        seen.set(index);
        ++total;
      }
      EXPECT_EQ(badge(seat), std::to_string(hand.size())) << "seat " << seat << "'s badge after trick " << tricks;
    }
    EXPECT_EQ(total, static_cast<size_t>(rules::kDeckSize)) << "cards lost or doubled by trick " << tricks;
    std::vector<const CARD*> shown;
    for (const CardCell* cell : engine_->UserCards) shown.push_back(&cell->card());
    EXPECT_EQ(shown, std::vector<const CARD*>(state.hand(0).begin(), state.hand(0).end()))
        << "the hand's views do not show the hand in its order after trick " << tricks;
    const std::vector<int32_t> firstTwo(emptied.begin(), emptied.begin() + std::min<size_t>(2, emptied.size()));
    EXPECT_EQ(state.WinnerData, firstTwo) << "the finishing order is not the first two seats to empty";
  }

  CardDistribution* engine_ = nullptr;
  const platform::Scheduler* clock_ = nullptr;
  std::bitset<rules::kDeckSize> discarded_;
  double throwTime_ = 0, tholaTime_ = 0;
};
