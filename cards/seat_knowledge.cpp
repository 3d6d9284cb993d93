/*
 * Takes a snapshot of what one seat can know and fills in the hidden hands at random. Of copies
 * the snapshot from the real match, unseen works out which cards are left, DealUnseen shares them
 * among the other seats by way of Place, and Deal writes the result into a MatchState. Card sets
 * are bit masks with one bit per card index.
 */
#include "cards/seat_knowledge.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "cards/trick_rules.h"
#include "platform/random.h"

namespace rules {

CardSet SeatKnowledge::unseen() const {
  CardSet shown = own | record.gone;
  for (int32_t i = 0; i < trickCount; ++i) shown |= CardBit(trick[static_cast<size_t>(i)].card);
  for (int32_t s = 0; s < seats; ++s) shown |= record.known[static_cast<size_t>(s)];
  // The complement also sets the bits above the deck, so the mask cuts them off.
  return ~shown & ((CardSet{1} << kDeckSize) - 1);
}

CardSet SeatKnowledge::legal() const {
  // Every match opens with the ace of spades.
  if (record.throws == 0 && (own & CardBit(kOpeningCardIndex)) != 0) return CardBit(kOpeningCardIndex);
  if (trickCount == 0) return own;
  // Suits are runs of thirteen indexes: card 27 gives 27 / 13 = 2.
  const auto led = static_cast<CardType>(trick[0].card / 13);
  const CardSet follow = own & SuitMask(led);
  return follow != 0 ? follow : own;
}

SeatKnowledge SeatKnowledge::Of(const MatchState& state, const TableRecord& record, int32_t seat) {
  SeatKnowledge k;
  k.seat = seat;
  k.seats = state.numOfPlayer();
  k.own = state.hand(seat).bits();
  k.record = record;
  for (int32_t s = 0; s < k.seats; ++s) {
    const auto& info = state.PlayersData[static_cast<size_t>(s)];
    k.sizes[static_cast<size_t>(s)] = static_cast<int32_t>(info.player_cards.size());
    k.memory[static_cast<size_t>(s)] = {info.isLastTurnTholaBreak, info.tholaCardType};
  }
  for (const CARD* card : state.trickCards) {
    // For a card on the table _deckindex holds the seat that threw it, while indexOf tells which
    // card it is.
    k.trick[static_cast<size_t>(k.trickCount++)] = {static_cast<int8_t>(card->_deckindex),
                                                    static_cast<int8_t>(state.indexOf(*card))};
  }
  k.thola = state.isThola;
  k.leader = state.First_Turn;
  for (const int32_t s : state.WinnerData) k.finished[static_cast<size_t>(k.finishedCount++)] = static_cast<int8_t>(s);
  return k;
}

namespace {

// Places `pool` into the seats' free room (`room`), never a card a seat is
// known not to hold (`ruledOut`) unless `strict` is off. The cards fewest
// seats may take go first, each to a seat drawn by its free room. False when
// a card finds no room.
bool Place(CardSet pool, std::array<int32_t, kMaxSeats> room, const std::array<CardSet, kMaxSeats>& ruledOut,
           int32_t seats, bool strict, platform::Random& random, std::array<CardSet, kMaxSeats>& dealt) {
  // Each card with the seats that may take it, in a random order, then the most bound first.
  struct Entry {
    int8_t card;
    // Bit s stands for seat s: 0b0110 means seats 1 and 2, so takers is 2. The mask is fixed
    // before placing starts, so a seat in it may be full when the card's turn comes.
    uint8_t seats;
    uint8_t takers;
  };
  std::array<Entry, kDeckSize> cards{};
  int32_t count = 0;
  for (CardSet rest = pool; rest != 0; rest &= rest - 1) {
    const int32_t card = std::countr_zero(rest);
    uint8_t mask = 0;
    for (int32_t s = 0; s < seats; ++s) {
      if (room[static_cast<size_t>(s)] > 0 && (!strict || (ruledOut[static_cast<size_t>(s)] & CardBit(card)) == 0))
        mask = static_cast<uint8_t>(mask | (1u << s));
    }
    cards[static_cast<size_t>(count++)] = {static_cast<int8_t>(card), mask,
                                           static_cast<uint8_t>(CardCount(mask))};
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = i + random.intRange(0, count - i);
    std::swap(cards[static_cast<size_t>(i)], cards[static_cast<size_t>(j)]);
  }
  // Most bound first, keeping the drawn order among equals (a stable sort by takers).
  std::array<Entry, kDeckSize> sorted{};
  int32_t placed = 0;
  // Starting at 0 puts a card that no seat can take first, so a hopeless deal fails before
  // anything is placed.
  for (int32_t takers = 0; takers <= kMaxSeats; ++takers) {
    for (int32_t i = 0; i < count; ++i) {
      if (cards[static_cast<size_t>(i)].takers == takers) sorted[static_cast<size_t>(placed++)] = cards[static_cast<size_t>(i)];
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    const Entry& entry = sorted[static_cast<size_t>(i)];
    int32_t free = 0;
    for (int32_t s = 0; s < seats; ++s) {
      if (entry.seats >> s & 1) free += room[static_cast<size_t>(s)];
    }
    // No seat that may take this card has room left. dealt is then only partly filled, and the
    // caller has to clear it before another try.
    if (free == 0) return false;
    // With rooms 3 and 1, free is 4: picks 0 to 2 go to the first seat, while 3 drops to 0 and
    // then to -1 at the second. A full seat subtracts nothing, so it is never drawn.
    int32_t pick = random.intRange(0, free);
    for (int32_t s = 0; s < seats; ++s) {
      if ((entry.seats >> s & 1) == 0) continue;
      pick -= room[static_cast<size_t>(s)];
      if (pick < 0) {
        dealt[static_cast<size_t>(s)] |= CardBit(entry.card);
        --room[static_cast<size_t>(s)];
        break;
      }
    }
  }
  return true;
}

}  // namespace

std::array<CardSet, kMaxSeats> DealUnseen(const SeatKnowledge& k, platform::Random& random) {
  // Room for unseen cards: each other seat's size past what it is known to hold.
  std::array<int32_t, kMaxSeats> room{};
  for (int32_t s = 0; s < k.seats; ++s) {
    if (s == k.seat) continue;
    // A seat with 9 cards, 2 of them known, has room for 7. The knowing seat's own room stays 0,
    // so Place gives it nothing.
    room[static_cast<size_t>(s)] =
        std::max(0, k.sizes[static_cast<size_t>(s)] - CardCount(k.record.known[static_cast<size_t>(s)]));
  }
  const CardSet pool = k.unseen();
  std::array<CardSet, kMaxSeats> dealt{};
  constexpr int32_t kTries = 8;
  bool placed = false;
  // Place does not move a card once placed, so one order can run out of room where another fits.
  // Each try draws a new order, and room is passed by value, so it is whole again.
  for (int32_t attempt = 0; attempt < kTries && !placed; ++attempt) {
    dealt = {};
    placed = Place(pool, room, k.record.ruledOut, k.seats, true, random, dealt);
  }
  if (!placed) {
    dealt = {};
    placed = Place(pool, room, k.record.ruledOut, k.seats, false, random, dealt);
  }
  assert(placed && "the unseen cards always fit the other hands");
  return dealt;
}

void Deal(const SeatKnowledge& k, platform::Random& random, MatchState& out) {
  const std::array<CardSet, kMaxSeats> dealt = DealUnseen(k, random);
  out.Reset(k.seats);
  for (int32_t s = 0; s < k.seats; ++s) {
    const CardSet hand = s == k.seat ? k.own : (k.record.known[static_cast<size_t>(s)] | dealt[static_cast<size_t>(s)]);
    auto& info = out.PlayersData[static_cast<size_t>(s)];
    info.player_cards.add(hand);
    info.isLastTurnTholaBreak = k.memory[static_cast<size_t>(s)].pickedUp;
    info.tholaCardType = k.memory[static_cast<size_t>(s)].suit;
  }
  for (int32_t i = 0; i < k.trickCount; ++i) {
    CARD& card = out.cards[static_cast<size_t>(k.trick[static_cast<size_t>(i)].card)];
    card._deckindex = k.trick[static_cast<size_t>(i)].seat;
    updateHighCardList(out, card);
  }
  // Set after the trick cards are replayed, so the snapshot's values stand whatever
  // updateHighCardList left here.
  out.isThola = k.thola;
  out.First_Turn = k.leader;
  for (int32_t i = 0; i < k.finishedCount; ++i) out.WinnerData.push_back(k.finished[static_cast<size_t>(i)]);
}

}  // namespace rules
