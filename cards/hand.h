// One seat's cards: a set of the 52 pool cards, read like a list of card
// pointers that is always in hand order (canonical order is hand order). The
// rules ask the set directly (a suit's cards, its highest, how many), which
// costs a few instructions instead of a walk over the hand.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "cards/card.h"
#include "cards/card_set.h"

namespace rules {

class Hand {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CARD*;
    using difference_type = std::ptrdiff_t;
    using pointer = CARD* const*;
    using reference = CARD*;

    iterator() = default;
    iterator(CARD* pool, CardSet rest) : pool_(pool), rest_(rest) {}
    CARD* operator*() const { return pool_ + std::countr_zero(rest_); }
    iterator& operator++() {
      rest_ &= rest_ - 1;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return rest_ == other.rest_; }

   private:
    CARD* pool_ = nullptr;
    CardSet rest_ = 0;
  };
  using value_type = CARD*;
  using const_iterator = iterator;

  Hand() = default;
  explicit Hand(CARD* pool) : pool_(pool) {}

  // The pool the set's bits index; MatchState sets it for its own seats.
  void setPool(CARD* pool) { pool_ = pool; }
  CardSet bits() const { return set_; }

  size_t size() const { return count_; }
  bool empty() const { return set_ == 0; }
  iterator begin() const { return {pool_, set_}; }
  iterator end() const { return {pool_, 0}; }
  CARD* front() const { return pool_ + std::countr_zero(set_); }
  CARD* back() const { return pool_ + 63 - std::countl_zero(set_); }
  // The i-th card in hand order.
  CARD* operator[](size_t i) const {
    assert(i < size() && "past the end of the hand");
    CardSet rest = set_;
    for (; i > 0; --i) rest &= rest - 1;
    return pool_ + std::countr_zero(rest);
  }

  bool contains(const CARD* card) const { return (set_ & bitOf(card)) != 0; }
  // Puts a pool card in at its place in hand order.
  void push_back(CARD* card) {
    const CardSet bit = bitOf(card);
    count_ += (set_ & bit) == 0 ? 1 : 0;
    set_ |= bit;
  }
  void add(CardSet cards) {
    set_ |= cards;
    count_ = static_cast<uint8_t>(CardCount(set_));
  }
  void erase(const CARD* card) {
    assert(contains(card) && "not in this hand");
    set_ &= ~bitOf(card);
    --count_;
  }
  void clear() {
    set_ = 0;
    count_ = 0;
  }

  CardSet bitOf(const CARD* card) const {
    assert(card >= pool_ && card < pool_ + kDeckSize && "not a card of this pool");
    return CardBit(static_cast<int32_t>(card - pool_));
  }
  CARD* cardAt(int32_t index) const { return pool_ + index; }
  // The cards of this hand within `mask`, on the same pool.
  Hand only(CardSet mask) const {
    Hand part(pool_);
    part.add(set_ & mask);
    return part;
  }

 private:
  CARD* pool_ = nullptr;
  CardSet set_ = 0;
  uint8_t count_ = 0;  // kept, so that asking a hand's size costs nothing
};

}  // namespace rules
