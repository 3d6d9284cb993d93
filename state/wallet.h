// The wallet: the one way the player's chips change. Every credit and debit
// (a wheel prize, a Hi-Lo win, a collected level-up, quest or bonus reward, a
// match's boot and payout, a purchase, a cloud restore) is one change(amount, reason): the
// balance moves saturating within 0..kChipCap, the level chips that go with
// it are counted, and the whole game is saved once. Only a change that reached
// the disk stands: when the save fails the balance, the level, its progress
// and the pending level-up are put back as they were, and change() says so.
//
// A LevelUp change also settles the pending level-up (GS.pendingLevelUp).
//
// Whatever a caller keeps beside the chips (a purchase's token, the day of the
// free spin) it sets before change() so that the same save carries it, and
// puts back itself when change() returns false.
//
// Listeners hear each change after it is on disk (the lobby's counter, for one).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "state/announcer.h"

class GS;

// No play reaches a balance above this (a thousand million million chips):
// credits saturate here, and a stored or cloud balance beyond it is damaged.
inline constexpr int64_t kChipCap = 1'000'000'000'000'000;

enum class ChipReason { Spin, HiLo, LevelUp, Quest, Bonus, MatchBoot, MatchWin, Purchase, Restore };

// "spin", "hilo", "level-up", "quest", "bonus", "boot", "match", "purchase", "restore".
std::string_view chipReasonName(ChipReason reason);

struct ChipChange {
  ChipReason reason;
  int64_t amount;  // as asked
  int64_t before;  // the balance before and after (saturated)
  int64_t after;
};

class Wallet {
 public:
  using Listener = Announcer<ChipChange>::Listener;
  // Counts level chips on the level ladder (which may raise the level and
  // leave a level-up pending); `reread` makes it take up GS's level again
  // after a change was put back. Set by the layer that owns the ladder.
  struct LevelCounter {
    std::function<void(int64_t levelChips)> add;
    std::function<void()> reread;
  };

  explicit Wallet(GS& gs) : gs_(gs) {}
  Wallet(const Wallet&) = delete;
  Wallet& operator=(const Wallet&) = delete;

  // Adds `amount` (negative: takes) to the player's chips and `levelChips` to
  // the level progress, and saves. True when it is on disk; false (logged)
  // when the save failed and nothing changed.
  bool change(int64_t amount, ChipReason reason, int64_t levelChips = 0);

  // Hears every change that reached the disk, for as long as the returned
  // handle lives.
  [[nodiscard]] std::shared_ptr<void> listen(Listener listener) { return changes_.listen(std::move(listener)); }

  // Without a counter, level chips are added to GS's progress as they are.
  void countLevelChipsWith(LevelCounter counter) { levels_ = std::move(counter); }

 private:
  GS& gs_;
  LevelCounter levels_;
  Announcer<ChipChange> changes_;
};
