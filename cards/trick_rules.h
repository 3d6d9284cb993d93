// The rules of trick play, one decision per function, over a MatchState.
//
// 1. Turns go by increasing seat and wrap; a seat with an empty hand is skipped.
// 2. The leader may throw any card.
// 3. A player holding a card of the led suit must throw that suit.
// 4. A player holding none throws any other suit: a Thola, which ends the trick.
// 5. The first card wins the trick so far; afterwards a card of the winner's
//    suit with a value not below it takes over. A Thola never wins.
// 6. Once a card has landed and the turn has moved on to the next seat holding
//    cards, the trick is over when it holds two or more cards and a Thola was
//    thrown, or it holds one card per seat, or the seat now to act already has
//    a card in it (everyone still holding cards has thrown).
// 7. The seat that threw the highest card of the led suit wins and leads next
//    (if its hand is empty, the next seat holding cards leads).
// 8. A trick without a Thola is discarded; after a Thola the winner picks the
//    whole trick up, Thola card included.
// 9. A seat whose hand empties on a throw enters the finishing order at once;
//    only the first two are recorded, and a seat is recorded once however
//    often it empties (it may pick up and play on, staying recorded).
// 10. After each trick the match is over when fewer than two seats hold cards
//    or the human (seat 0) holds none.
//
// At the end the finishing order is completed: with one finisher, the seat
// with the fewest cards (lowest seat on ties) takes the second row; then the
// seat with the most cards (lowest seat on ties; none if every hand is empty)
// is the loser in the last row. Payouts: with 3 seats 2 x boot to the first
// and 0 to the second; with 4 or more boot + (seats - 2) x boot x s / 100 with
// s = 80 for the first and 20 for the second (the two add up to the pot).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "cards/match_state.h"
#include "data/hand_sizes.h"

namespace rules {

// Turn loop steps 1-2: the seat that acts when the turn passes to `id` (wrapping
// past the last seat to 0), skipping empty hands; gives up after one round.
int32_t NextTurnSeat(const MatchState& state, int32_t id);

// Rule 6, asked once the turn has moved on to seat `turn`.
bool IsTrickOver(const MatchState& state, int32_t turn);

// Rule 5: puts `card` on the trick and keeps exactly one card marked high.
void updateHighCardList(MatchState& state, CARD& card);

// Rule 7: the seat of the highest card of the led suit (the later on equal values).
int32_t GetHandWinnerIndex(const MatchState& state);

bool HoldsSuit(const Hand& hand, CardType suit);

// Rule 3: the suit seat `seat` must throw, or nothing when any card will do.
std::optional<CardType> RequiredSuit(const MatchState& state, int32_t seat);

// Whether `card` is in the seat's hand and may be thrown now.
bool CanThrow(const MatchState& state, int32_t seat, const CARD& card);

struct ThrowResult {
  bool thola = false;    // the card is a Thola: the trick ends
  bool emptied = false;  // the throw emptied the seat's hand
};

// A throw: removes `card` from the seat's hand, marks it with the seat, adds it
// to the trick, raises the Thola flag for a card off the led suit and records
// an emptied hand. The card must be a legal throw.
ThrowResult ThrowCard(MatchState& state, int32_t seat, CARD& card);

// Rule 9's bookkeeping, for a seat whose hand size has just changed.
void RecordEmptiedHand(MatchState& state, int32_t seat);

struct TrickOutcome {
  int32_t winner = -1;
  bool pickedUp = false;       // ended by a Thola, so the winner took the cards
  CardType tholaSuit = N;      // suit of the Thola card when picked up
  std::array<CARD*, kMaxSeats> cards{};
  int32_t count = 0;
  std::span<CARD* const> trick() const { return {cards.data(), static_cast<size_t>(count)}; }
};

// Rules 7-8: `winner` leads next; after a Thola the trick joins the winner's
// hand (sorted; marked 0 when the human picks up) and the winner remembers the
// Thola suit for its next lead. The trick stays on the table until ClearTrick.
TrickOutcome ResolveTrick(MatchState& state, int32_t winner);

// Empties the table after a resolution.
void ClearTrick(MatchState& state);

int32_t SeatsHoldingCards(const MatchState& state);

// Rule 10.
bool IsMatchOver(const MatchState& state);

// Completes WinnerData at the end; returns the loser's seat, if any.
std::optional<int32_t> CompleteFinishingOrder(MatchState& state);

// The chips paid to finishing row 0 or 1; 0 for any other row.
int64_t Payout(int32_t seats, int64_t boot, int32_t row);

}  // namespace rules
