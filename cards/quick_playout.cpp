/*
 * Plays a match to its end on card sets and seat bit masks. A QuickTable is built from a live
 * state or from a seat's knowledge plus a guessed deal, and PlayOut then loops: Throw lands a
 * card, NextTurnSeat and IsTrickOver decide who acts, and ResolveTrick clears the table.
 * ClassicCard and ShrewdCard only read the table; Throw and ResolveTrick change it during play.
 * The holding mask must match the hands at each step, since turn order and the end of the match
 * are read from it alone.
 */
#include "cards/quick_playout.h"

#include <bit>

namespace rules {

namespace {

// Cards are numbered suit by suit, 13 to a suit: card 30 is suit 30 / 13 = 2, rank 30 % 13 = 4.
constexpr int32_t SuitOf(int32_t card) { return card / 13; }
constexpr CardType TypeOf(int32_t card) { return static_cast<CardType>(card / 13); }

// Rule 9's bookkeeping for a seat whose hand just emptied.
void RecordEmptied(QuickTable& t, int32_t seat) {
  // At most two seats are recorded during play; CompleteFinishingOrder adds the rest.
  if (t.orderCount >= 2) return;
  for (int32_t i = 0; i < t.orderCount; ++i) {
    // A seat can empty its hand, pick the trick up again and empty a second time; it keeps its
    // first place.
    if (t.order[static_cast<size_t>(i)] == seat) return;
  }
  t.order[static_cast<size_t>(t.orderCount++)] = static_cast<int8_t>(seat);
}

// Rule 5 for one more card on the trick.
void AddToTrick(QuickTable& t, int32_t seat, int32_t card) {
  // The first card resets led, high and highSeat, which is why ResolveTrick can leave their old
  // values behind. Later only a higher card of the same suit takes over: after 15 and 20 the high
  // card is 20, and a 30, being of another suit, changes just last.
  if (t.trickCount == 0) {
    t.led = card;
    t.high = card;
    t.highSeat = seat;
  } else if (SuitOf(card) == SuitOf(t.high) && card >= t.high) {
    t.high = card;
    t.highSeat = seat;
  }
  t.last = card;
  t.trick |= CardBit(card);
  t.thrown = static_cast<uint8_t>(t.thrown | (1u << seat));
  ++t.trickCount;
}

// The engine's throw: a lead clears the pick-up memory; then ThrowCard.
void Throw(QuickTable& t, int32_t seat, int32_t card) {
  const auto s = static_cast<size_t>(seat);
  // Must run before AddToTrick, because a trick count of zero is what marks this throw as a lead.
  if (t.trickCount == 0) t.pickedUp[s] = false;
  t.hands[s] &= ~CardBit(card);
  if (t.hands[s] == 0) {
    // The bit goes as soon as the hand is empty, even though the trick may still come back to this
    // seat; ResolveTrick sets it again in that case.
    t.holding = static_cast<uint8_t>(t.holding & ~(1u << seat));
    RecordEmptied(t, seat);
  }
  AddToTrick(t, seat, card);
  // Tested after AddToTrick, so a count above 1 means this card is not the lead and led belongs to
  // the current trick.
  if (t.trickCount > 1 && SuitOf(card) != SuitOf(t.led)) t.thola = true;
}

// The seat that acts when the turn passes to `id`: the first holding cards
// from there on, wrapping; `id` itself when no seat holds any.
int32_t NextTurnSeat(const QuickTable& t, int32_t id) {
  // Callers pass thrower + 1, which is one past the table after the last seat and so wraps to 0.
  const int32_t start = id < t.seats ? id : 0;
  if (t.holding == 0) return start;
  // With seats 0 and 2 holding (binary 101), id 1 shifts to binary 10, one trailing zero, giving
  // seat 2. In a table of four, id 3 shifts everything out and the search restarts at the lowest
  // holder, seat 0.
  const uint32_t onward = static_cast<uint32_t>(t.holding) >> start;
  return onward != 0 ? start + std::countr_zero(onward) : std::countr_zero(static_cast<uint32_t>(t.holding));
}

// Rule 6.
bool IsTrickOver(const QuickTable& t, int32_t turn) {
  if (t.trickCount <= 1) return false;
  // The last test catches tricks shorter than the table: when seats without cards are skipped, the
  // turn comes back round to a seat that has already thrown.
  return t.thola || t.trickCount >= t.seats || (t.thrown >> turn & 1) != 0;
}

// Rules 7-8 and the clearing of the table.
void ResolveTrick(QuickTable& t) {
  const int32_t winner = t.highSeat;
  const auto w = static_cast<size_t>(winner);
  t.leader = winner;
  // Without a Thola the trick's cards go to no hand and leave the match. With one, the high seat
  // takes them all, including the Thola, whose suit is remembered for its next lead.
  if (t.thola) {
    t.hands[w] |= t.trick;
    t.holding = static_cast<uint8_t>(t.holding | (1u << winner));
    t.pickedUp[w] = true;
    t.tholaSuit[w] = static_cast<int8_t>(SuitOf(t.last));
  }
  t.trick = 0;
  t.thrown = 0;
  t.trickCount = 0;
  t.thola = false;
}

// Rule 10: fewer than two seats hold cards, or seat 0 holds none.
bool IsMatchOver(const QuickTable& t) { return (t.holding & (t.holding - 1)) == 0 || (t.holding & 1) == 0; }

std::optional<int32_t> CompleteFinishingOrder(QuickTable& t) {
  const auto recorded = [&](int32_t seat) {
    for (int32_t i = 0; i < t.orderCount; ++i) {
      if (t.order[static_cast<size_t>(i)] == seat) return true;
    }
    return false;
  };
  std::array<int32_t, kMaxSeats> sizes{};
  for (int32_t seat = 0; seat < t.seats; ++seat) sizes[static_cast<size_t>(seat)] = CardCount(t.hands[static_cast<size_t>(seat)]);
  // With one finisher recorded, second place goes to the smallest remaining hand, and the loser is
  // then the largest. With seat 2 recorded and sizes 5, 3, 0, 7, seat 1 comes second and seat 3
  // loses, so the order is 2, 1, 3. Strict comparisons give ties to the lower seat.
  if (t.orderCount == 1) {
    int32_t closest = -1;
    for (int32_t seat = 0; seat < t.seats; ++seat) {
      const int32_t size = sizes[static_cast<size_t>(seat)];
      if (size == 0 || recorded(seat)) continue;
      if (closest < 0 || size < sizes[static_cast<size_t>(closest)]) closest = seat;
    }
    if (closest >= 0) t.order[static_cast<size_t>(t.orderCount++)] = static_cast<int8_t>(closest);
  }
  int32_t loser = -1;
  for (int32_t seat = 0; seat < t.seats; ++seat) {
    const int32_t size = sizes[static_cast<size_t>(seat)];
    if (size > 0 && (loser < 0 || size > sizes[static_cast<size_t>(loser)])) loser = seat;
  }
  if (loser < 0) return std::nullopt;
  t.order[static_cast<size_t>(t.orderCount++)] = static_cast<int8_t>(loser);
  return loser;
}

// The highest card of the suit held fewest (ties: F, S, L, K), as RobotMove's Thola.
int32_t TholaCard(CardSet hand) {
  static constexpr std::array<CardType, kSuitCount> kOrder = {F, S, L, K};
  int32_t fewest = 0;
  CardType suit = N;
  for (const CardType type : kOrder) {
    const int32_t count = SuitCount(hand, type);
    // Suits not held are skipped, and the strict comparison lets the earlier suit win a tie: with
    // F 3, S 2, L 2 and K 0 the choice is S.
    if (count != 0 && (fewest == 0 || count < fewest)) {
      fewest = count;
      suit = type;
    }
  }
  return suit == N ? -1 : HighestOfSuit(SuitBits(hand, suit), suit);
}

}  // namespace

QuickTable QuickTable::Of(const MatchState& state) {
  QuickTable t;
  t.seats = state.numOfPlayer();
  for (int32_t s = 0; s < t.seats; ++s) {
    const auto& info = state.PlayersData[static_cast<size_t>(s)];
    t.hands[static_cast<size_t>(s)] = info.player_cards.bits();
    if (!info.player_cards.empty()) t.holding = static_cast<uint8_t>(t.holding | (1u << s));
    t.pickedUp[static_cast<size_t>(s)] = info.isLastTurnTholaBreak;
    t.tholaSuit[static_cast<size_t>(s)] = static_cast<int8_t>(info.tholaCardType);
  }
  // While a card lies in the trick, its _deckindex is read as the seat that threw it. Adding the
  // cards in throw order rebuilds led, high, last and the thrown mask; the Thola flag is not set
  // by AddToTrick and is copied separately.
  for (const CARD* card : state.trickCards) AddToTrick(t, card->_deckindex, state.indexOf(*card));
  t.thola = state.isThola;
  t.leader = state.First_Turn;
  for (const int32_t seat : state.WinnerData) t.order[static_cast<size_t>(t.orderCount++)] = static_cast<int8_t>(seat);
  return t;
}

QuickTable QuickTable::Of(const SeatKnowledge& k, const std::array<CardSet, kMaxSeats>& dealt) {
  QuickTable t;
  t.seats = k.seats;
  for (int32_t s = 0; s < t.seats; ++s) {
    const auto i = static_cast<size_t>(s);
    // The knowing seat uses its real hand, and whatever dealt holds for it is ignored.
    t.hands[i] = s == k.seat ? k.own : (k.record.known[i] | dealt[i]);
    if (t.hands[i] != 0) t.holding = static_cast<uint8_t>(t.holding | (1u << s));
    t.pickedUp[i] = k.memory[i].pickedUp;
    t.tholaSuit[i] = static_cast<int8_t>(k.memory[i].suit);
  }
  for (int32_t i = 0; i < k.trickCount; ++i) AddToTrick(t, k.trick[static_cast<size_t>(i)].seat, k.trick[static_cast<size_t>(i)].card);
  t.thola = k.thola;
  t.leader = k.leader;
  for (int32_t i = 0; i < k.finishedCount; ++i) t.order[static_cast<size_t>(t.orderCount++)] = k.finished[static_cast<size_t>(i)];
  return t;
}

int32_t ClassicCard(const QuickTable& t, int32_t seat) {
  const auto s = static_cast<size_t>(seat);
  const CardSet hand = t.hands[s];
  if (hand == 0) return -1;
  if (t.trickCount == 0) {
    // First after a pick-up: the lowest of the Thola's suit; else the highest card.
    const int32_t memory = t.tholaSuit[s];
    // The pick-up memory applies only if that suit is still held; otherwise the lead falls through
    // to the usual highest card.
    if (t.pickedUp[s] && memory >= S && memory <= K) {
      const uint32_t suit = SuitBits(hand, static_cast<CardType>(memory));
      if (suit != 0) return LowestOfSuit(suit, static_cast<CardType>(memory));
    }
    return HighestValueLastInHand(hand);
  }
  const CardType led = TypeOf(t.led);
  const uint32_t suit = SuitBits(hand, led);
  return suit != 0 ? HighestOfSuit(suit, led) : TholaCard(hand);
}

int32_t ShrewdCard(const QuickTable& t, int32_t seat) {
  const CardSet hand = t.hands[static_cast<size_t>(seat)];
  if (hand == 0) return -1;
  if (t.trickCount == 0) {
    int32_t longest = 0, count = -1;
    for (int32_t suit = 0; suit < kSuitCount; ++suit) {
      const int32_t held = SuitCount(hand, static_cast<CardType>(suit));
      // Starting from -1 and comparing strictly, a tie goes to the suit with the lower number.
      if (held > count) {
        count = held;
        longest = suit;
      }
    }
    const auto type = static_cast<CardType>(longest);
    return LowestOfSuit(SuitBits(hand, type), type);
  }
  const CardType led = TypeOf(t.led);
  const uint32_t suit = SuitBits(hand, led);
  if (suit == 0) return TholaCard(hand);
  // Keeps the ranks below the high card, which is always of the led suit. For high card 20 the
  // rank is 7 and the mask is 127, so ranks 0 to 6 remain, cards 13 to 19.
  const uint32_t below = suit & ((1u << (t.high % 13)) - 1);
  if (below != 0) return HighestOfSuit(below, led);
  // Last to throw when every other seat still holding cards is in the trick.
  const bool last = (t.holding & ~t.thrown & ~(1u << seat)) == 0;
  // With seats 0, 1 and 3 holding and only seat 1 thrown, seat 0 still has seat 3 behind it, who
  // might throw a Thola, so it plays low.
  return last ? HighestOfSuit(suit, led) : LowestOfSuit(suit, led);
}

std::optional<int32_t> PlayOut(QuickTable& t, int32_t seat, int32_t card) {
  Throw(t, seat, card);
  int32_t thrower = seat;
  // The count starts at 1 for the card thrown above.
  for (int32_t plays = 1;;) {
    // The card has landed: the next seat throws, or the trick is over.
    int32_t turn = NextTurnSeat(t, thrower + 1);
    if (IsTrickOver(t, turn)) {
      ResolveTrick(t);
      // Checked only after the trick is resolved, because a pick-up can give cards back to a seat
      // that had run out.
      if (IsMatchOver(t)) break;
      // The leader may have no cards left; the next holder then leads instead.
      turn = NextTurnSeat(t, t.leader);
    }
    if ((t.holding >> turn & 1) == 0) break;  // a turn to an empty hand ends the match
    if (++plays > 5000) break;                  // a guard; real matches end long before
    // The caller's seat plays the shrewd choice for the whole playout, and the others play the
    // Classic one.
    const int32_t next = turn == seat ? ShrewdCard(t, seat) : ClassicCard(t, turn);
    Throw(t, turn, next);
    thrower = turn;
  }
  return CompleteFinishingOrder(t);
}

}  // namespace rules
