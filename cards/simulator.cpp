/*
 * Plays whole matches from a seed and sums up what each seat won. PlayMatchNumber derives a
 * match's random stream from its number, deals, then loops: it reads the engine's events, gets a
 * card for the seat to play and passes the throw back, until the match ends or hits the play
 * limit. The robots' record and the observer are told of the steps along the way, and the result
 * goes into the running SimStats.
 */
#include "cards/simulator.h"

#include <cassert>
#include <chrono>

#include "cards/deal.h"
#include "cards/shuffle.h"
#include "data/hand_sizes.h"

namespace rules {

void SimStats::add(const MatchResult& result, int32_t seats) {
  ++matches;
  plays += result.plays;
  tricks += result.tricks;
  pickups += result.pickups;
  if (result.end == MatchEnd::HumanEmptied) ++humanEmptied;
  if (result.end == MatchEnd::Stalled) ++stalled;
  if (result.first) ++first[static_cast<size_t>(*result.first)];
  if (result.second) ++second[static_cast<size_t>(*result.second)];
  if (result.loser) ++last[static_cast<size_t>(*result.loser)];
  for (int32_t seat = 0; seat < seats; ++seat) {
    // Each seat stakes the boot and a finishing row adds its payout, so a seat in neither row ends
    // at -kSimBoot. An empty row compares unequal to every seat.
    int64_t won = -kSimBoot;
    if (result.first == seat) won += Payout(seats, kSimBoot, 0);
    if (result.second == seat) won += Payout(seats, kSimBoot, 1);
    const auto s = static_cast<size_t>(seat);
    paid[s] += won > -kSimBoot ? 1 : 0;
    chips[s] += won;
    // Kept as a sum so that parts can be merged and the spread still worked out at the end.
    chipsSquares[s] += won * won;
  }
}

namespace {

uint64_t SplitMix64Finalise(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t MatchStreamSeed(uint64_t seed, int64_t match) {
  // The multiplier is odd and the finaliser is one-to-one, so under one seed no two match numbers
  // share a stream seed.
  return SplitMix64Finalise(SplitMix64Finalise(seed) + (static_cast<uint64_t>(match) + 1) * 0x9e3779b97f4a7c15ULL);
}

void SimStats::add(const SimStats& other) {
  matches += other.matches;
  plays += other.plays;
  tricks += other.tricks;
  pickups += other.pickups;
  humanEmptied += other.humanEmptied;
  stalled += other.stalled;
  for (size_t seat = 0; seat < first.size(); ++seat) {
    first[seat] += other.first[seat];
    second[seat] += other.second[seat];
    last[seat] += other.last[seat];
    paid[seat] += other.paid[seat];
    chips[seat] += other.chips[seat];
    chipsSquares[seat] += other.chipsSquares[seat];
  }
  expertTimes.add(other.expertTimes);
}

Simulator::Simulator(int32_t seats, Varient mode, uint64_t seed, std::vector<RobotLevel> levels, ExpertBudget budget)
    : seats_(seats),
      mode_(mode),
      seed_(seed),
      random_(seed),
      deck_(FreshDeckOrder()),
      state_(seats),
      robots_(std::move(levels), budget) {
  assert(IsValidSeatCount(seats) && "a table has 3 to 6 seats");
}

MatchResult Simulator::PlayMatch(SimObserver* observer) { return PlayMatchNumber(next_, observer); }

MatchResult Simulator::PlayMatchNumber(int64_t match, SimObserver* observer) {
  // PlayMatch carries on from here: after match 9 it plays 10.
  next_ = match + 1;
  random_.reseed(MatchStreamSeed(seed_, match));
  // Shuffling the previous match's order instead would make the deal depend on what this simulator
  // had played before.
  deck_ = FreshDeckOrder();
  Shuffle(deck_, random_);
  // The shuffle, the hand sizes and the robots draw from one stream in this order; swapping them
  // changes the matches a seed gives.
  const auto counts = DesideCardCounts(mode_, seats_, random_);
  MatchEngine::Events events = engine_.Deal(counts, deck_);
  robots_.startMatch(random_);
  if (observer) observer->onDeal(state_);

  MatchResult result;
  for (;;) {
    const MatchEvent* turn = nullptr;
    for (const MatchEvent& event : events) {
      if (event.kind == MatchEvent::Kind::Turn) turn = &event;
      if (event.kind == MatchEvent::Kind::MatchOver) result.end = event.end;
      if (event.kind == MatchEvent::Kind::TrickResolved) {
        ++result.tricks;
        if (event.pickedUp) ++result.pickups;
        robots_.onTrickResolved(state_, engine_.lastTrick());
        if (observer) observer->onTrickResolved(state_, engine_.lastTrick());
      }
    }
    if (engine_.over()) break;
    if (!turn) {
      events = engine_.Next();
      continue;
    }
    // Checked before the throw, so a stalled match has exactly kMaxPlaysPerMatch plays.
    if (result.plays >= kMaxPlaysPerMatch) {
      result.end = MatchEnd::Stalled;
      break;
    }
    // Copied out now, as turn points into events, which the result of Throw replaces below.
    const int32_t seat = turn->seat;
    CARD* card = turn->card;
    if (!card) card = robots_.level(seat) == RobotLevel::Expert ? timedExpertChoice(seat) : robots_.choose(state_, seat);
    assert(card && "the engine hands the turn only to a seat holding cards");
    if (observer) observer->onThrow(state_, seat, *card);
    robots_.onThrow(state_, seat, *card);
    events = engine_.Throw(seat, *card);
    ++result.plays;
    if (observer) observer->onThrown(state_, seat, engine_.lastThrow());
  }

  // Rows before completion are the finishers; completion adds at most the
  // closest seat and the loser.
  result.loser = CompleteFinishingOrder(state_);
  const auto& order = state_.WinnerData;
  // The loser's row is not a paid one: four rows with a loser leave three, and two rows with a
  // loser leave a first but no second.
  const size_t paidRows = order.size() - (result.loser ? 1 : 0);
  if (paidRows >= 1) result.first = order[0];
  if (paidRows >= 2) result.second = order[1];
  stats_.add(result, seats_);
  if (observer) observer->onMatchEnd(state_, result);
  return result;
}

CARD* Simulator::timedExpertChoice(int32_t seat) {
  const auto start = std::chrono::steady_clock::now();
  CARD* card = robots_.choose(state_, seat);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // Choices made without playouts would pull the search times down, so they are not counted.
  if (robots_.expert().lastPlayouts() > 0) stats_.expertTimes.add(took.count());
  return card;
}

void Simulator::PlayMatches(int64_t count, SimObserver* observer) {
  for (int64_t i = 0; i < count; ++i) PlayMatch(observer);
}

}  // namespace rules
