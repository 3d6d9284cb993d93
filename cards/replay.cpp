/*
 * Builds replay documents and verifies them by playing them again. ReadReplay first checks the
 * shape of each field it relies on, then deals the recorded hands into a fresh MatchState and
 * feeds the recorded plays to a MatchEngine, comparing tricks, finishing order and loser with what
 * the engine produces. The first mismatch ends the reading with a reason and no timeline.
 * CheckReplay is the same run with everything but the result dropped.
 */
#include "cards/replay.h"

#include <array>
#include <cstdint>

#include "cards/card.h"
#include "cards/match_engine.h"
#include "cards/match_state.h"
#include "cards/trick_rules.h"

namespace rules {

using nlohmann::json;

nlohmann::ordered_json MakeReplay(const nlohmann::ordered_json& trace, std::optional<uint64_t> seed, int64_t boot,
                                  const std::vector<ReplaySeat>& players) {
  nlohmann::ordered_json replay = nlohmann::ordered_json::object();
  replay["replay"] = kReplayFormat;
  // An absent seed is written as null, so the field is present either way.
  replay["seed"] = seed ? nlohmann::ordered_json(*seed) : nlohmann::ordered_json(nullptr);
  replay["boot"] = boot;
  if (!players.empty()) {
    nlohmann::ordered_json seats = nlohmann::ordered_json::array();
    for (const ReplaySeat& seat : players) seats.push_back({{"name", seat.name}, {"id", seat.id}});
    replay["players"] = std::move(seats);
  }
  // Copied last, so the fields above come first in the document, and a trace field of the same
  // name would replace the value set there.
  for (const auto& [key, value] : trace.items()) replay[key] = value;
  return replay;
}

namespace {

ReplayCheck Fail(std::string why) { return {std::nullopt, std::move(why)}; }

bool IsSeat(const json& value, int32_t seats) {
  // Compared in 64 bits before any narrowing, so 4294967296 is refused instead of wrapping to seat
  // 0.
  return value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < seats;
}

std::optional<int32_t> CardOf(const json& value) {
  // The type is tested first because get_ref throws when the value is not a string.
  if (!value.is_string()) return std::nullopt;
  return CardIndexOf(value.get_ref<const std::string&>());
}

// The seats' names and ids; none when the field is missing or not one per seat
// (names are for show only, so a bad list is left out rather than refused).
std::vector<ReplaySeat> PlayersOf(const json& replay, int32_t seats) {
  // A missing field reads as null, which fails the array test and gives an empty list.
  const json& field = replay.value("players", json());
  if (!field.is_array() || field.size() != static_cast<size_t>(seats)) return {};
  std::vector<ReplaySeat> players;
  for (const json& seat : field) {
    // value() throws on anything but an object, so this test has to come before the lookups.
    if (!seat.is_object()) return {};
    const json& name = seat.value("name", json());
    const json& id = seat.value("id", json());
    if (!name.is_string() || !id.is_number_integer()) return {};
    const int64_t value = id.get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return {};
    players.push_back({name.get<std::string>(), static_cast<int32_t>(value)});
  }
  return players;
}

// Every seat's hand, in hand order.
std::vector<ReplayHand> HandsOf(const MatchState& state) {
  // Stores indexes, not card pointers, so the lists stay valid after the state has moved on or is
  // gone.
  std::vector<ReplayHand> hands(static_cast<size_t>(state.numOfPlayer()));
  for (int32_t seat = 0; seat < state.numOfPlayer(); ++seat)
    for (const CARD* card : state.hand(seat)) hands[static_cast<size_t>(seat)].push_back(state.indexOf(*card));
  return hands;
}

}  // namespace

ReplayCheck CheckReplay(std::string_view text) {
  ReplayRead read = ReadReplay(text);
  if (!read.timeline) return Fail(std::move(read.why));
  return {std::move(read.timeline->result), {}};
}

ReplayRead ReadReplay(std::string_view text) {
  const auto fail = [](std::string why) { return ReplayRead{std::nullopt, std::move(why)}; };
  // With exceptions turned off, bad text comes back as a discarded value, which is tested next.
  const json replay = json::parse(text, nullptr, false);
  if (replay.is_discarded()) return fail("not JSON (damaged or cut short)");
  if (!replay.is_object() || !replay.contains("replay")) return fail("not a replay (no \"replay\" field)");
  if (replay["replay"] != kReplayFormat) return fail("an unknown replay format");
  const json& seatsField = replay.value("seats", json());
  if (!seatsField.is_number_integer() || seatsField.get<int64_t>() < 3 || seatsField.get<int64_t>() > 6)
    return fail("\"seats\" is not 3 to 6");
  const auto seats = static_cast<int32_t>(seatsField.get<int64_t>());
  const json& modeField = replay.value("mode", json());
  const auto mode = modeField.is_string() ? VarientFromName(modeField.get_ref<const std::string&>()) : std::nullopt;
  if (!mode) return fail("\"mode\" is not a table mode");
  const json& bootField = replay.value("boot", json());
  if (!bootField.is_number_integer() || bootField.get<int64_t>() < 0) return fail("\"boot\" is not a whole number");
  const json& seedField = replay.value("seed", json());
  // Negative and fractional numbers are refused, while null or a missing field means no seed.
  if (!seedField.is_null() && !seedField.is_number_unsigned()) return fail("\"seed\" is not a whole number");
  // These fields are later read with operator[] on a const object, which requires the key to
  // exist.
  for (const char* key : {"hands", "plays", "tricks", "finish"})
    if (!replay.contains(key) || !replay[key].is_array()) return fail(std::string("\"") + key + "\" is not a list");
  const json& hands = replay["hands"];
  if (hands.size() != static_cast<size_t>(seats)) return fail("\"hands\" does not hold one hand per seat");

  ReplayTimeline timeline;
  timeline.boot = bootField.get<int64_t>();
  if (!seedField.is_null()) timeline.seed = seedField.get<uint64_t>();
  timeline.players = PlayersOf(replay, seats);
  // The recorded hands, one after another, deal back as they were dealt.
  std::vector<int32_t> counts;
  // Hands of 18, 17 and 17 cards give counts {18, 17, 17} and an order of 52 indexes, the first 18
  // being seat 0's.
  std::vector<int32_t> order;
  std::array<bool, kDeckSize> seen{};
  for (const json& hand : hands) {
    if (!hand.is_array()) return fail("a hand is not a list of cards");
    counts.push_back(static_cast<int32_t>(hand.size()));
    for (const json& name : hand) {
      const auto index = CardOf(name);
      if (!index) return fail("a hand holds something that is not a card");
      if (seen[static_cast<size_t>(*index)]) return fail("a card is dealt twice");
      seen[static_cast<size_t>(*index)] = true;
      order.push_back(*index);
    }
  }
  // Since duplicates were refused above, a total of 52 means that each card appears exactly once.
  if (order.size() != kDeckSize) return fail("the hands are not the 52 cards");

  MatchState state;
  MatchEngine engine(state);
  MatchEngine::Events events = engine.Deal(counts, order);
  // Taken before the first throw, as the hands shrink from here on.
  timeline.dealt = HandsOf(state);
  const json& plays = replay["plays"];
  const json& tricks = replay["tricks"];
  ReplayResult& result = timeline.result;
  result.seats = seats;
  result.mode = *mode;
  ReplayTrick trick;
  size_t play = 0;
  // Each round reads the events of the last engine call, then either stops, lets the engine go on,
  // or supplies the next recorded play.
  for (;;) {
    // Points into events, so it is good only until Next or Throw replaces that list; it is looked
    // up afresh each round.
    const MatchEvent* turn = nullptr;
    for (const MatchEvent& event : events) {
      if (event.kind == MatchEvent::Kind::Turn) turn = &event;
      if (event.kind == MatchEvent::Kind::Thola) trick.thola = true;
      if (event.kind == MatchEvent::Kind::TrickOver) {
        // The cards still lie on the table: the moment the viewer shows.
        trick.winner = event.seat;
        trick.pickedUp = event.pickedUp;
        trick.hands = HandsOf(state);
        trick.finished = state.WinnerData;
      }
      if (event.kind != MatchEvent::Kind::TrickResolved) continue;
      // Tricks are compared as [seat, picked up], such as [2, true]. The index is zero-based and
      // its bound is tested first, while the message counts from 1.
      const auto t = static_cast<size_t>(result.tricks++);
      if (event.pickedUp) ++result.pickups;
      if (t >= tricks.size() || tricks[t] != json::array({event.seat, event.pickedUp}))
        return fail("trick " + std::to_string(t + 1) + " did not end as recorded");
      timeline.tricks.push_back(std::move(trick));
      // A moved-from trick keeps its plain values, so it is reset to stop the Thola flag and
      // winner leaking into the next one.
      trick = {};
    }
    // Tested after the events, so the match's last trick is still checked and stored.
    if (engine.over()) break;
    // No seat is asked for a card, so the engine is stepped without using up a recorded play.
    if (!turn) {
      events = engine.Next();
      continue;
    }
    if (play >= plays.size()) return fail("the plays end before the match does");
    const json& entry = plays[play++];
    const std::string where = "play " + std::to_string(play);
    if (!entry.is_array() || entry.size() != 2 || !IsSeat(entry[0], seats)) return fail(where + " is not [seat, card]");
    const auto card = CardOf(entry[1]);
    if (!card) return fail(where + " is not [seat, card]");
    const auto seat = static_cast<int32_t>(entry[0].get<int64_t>());
    if (seat != turn->seat) return fail(where + " is out of turn");
    CARD& thrown = state.cards[static_cast<size_t>(*card)];
    // If the turn names a card, that very card must be thrown; in either case the table's rules
    // must allow it.
    if ((turn->card && turn->card != &thrown) || !CanThrow(state, seat, thrown))
      return fail(where + " breaks the rules");
    // Must be added before the next round reads this throw's events, because they may close the
    // trick and move it away.
    trick.throws.push_back({seat, *card});
    events = engine.Throw(seat, thrown);
    ++result.plays;
  }
  // Running out of plays was refused in the loop; this refuses the opposite, a record that goes on
  // too long.
  if (play != plays.size()) return fail("plays recorded after the match ended");
  if (static_cast<size_t>(result.tricks) != tricks.size()) return fail("tricks recorded after the match ended");
  // Has to come before the copy below, which takes the completed order from the state.
  result.loser = CompleteFinishingOrder(state);
  result.finish = state.WinnerData;
  if (replay["finish"] != json(result.finish)) return fail("the finishing order is not the recorded one");
  const json loser = result.loser ? json(*result.loser) : json(nullptr);
  // A missing loser reads as null, so it matches a match that ended without one.
  if (replay.value("loser", json()) != loser) return fail("the loser is not the recorded one");
  timeline.final = HandsOf(state);
  return {std::move(timeline), {}};
}

}  // namespace rules
