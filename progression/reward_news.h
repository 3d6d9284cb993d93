// What the reward screens (the level-up, the quests, the wheel) announce to
// whatever shows the balance. The lobby listens while it is up; the reward
// screens never name it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

enum class RewardPath { Level, Quest };

struct RewardListeners {
  // A reward of `chips` along `path` is in the balance and saved (the balance
  // was `from` before): its coins fly into the counter.
  std::function<void(RewardPath path, int64_t chips, int64_t from)> credited;
  // A reward changed what the lobby shows (its chips, level, badge).
  std::function<void()> changed;
  // A quest was claimed: the badge counts one fewer.
  std::function<void()> questClaimed;
};

// Heard for as long as the returned handle lives; one listener at a time (a
// second replaces the first).
[[nodiscard]] std::shared_ptr<void> ListenToRewards(RewardListeners listeners);

// Whether anyone flies credited rewards now.
bool RewardFlightsHeard();
// Each does nothing while nobody listens.
void AnnounceRewardCredited(RewardPath path, int64_t chips, int64_t from);
void AnnounceRewardChanged();
void AnnounceQuestClaimed();
