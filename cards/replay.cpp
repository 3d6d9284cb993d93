#include "cards/replay.h"

#include <array>

#include "cards/card.h"
#include "cards/match_engine.h"
#include "cards/match_state.h"
#include "cards/trick_rules.h"

namespace rules {

using nlohmann::json;

nlohmann::ordered_json MakeReplay(const nlohmann::ordered_json& trace, std::optional<uint64_t> seed, int64_t boot) {
  nlohmann::ordered_json replay = nlohmann::ordered_json::object();
  replay["replay"] = kReplayFormat;
  replay["seed"] = seed ? nlohmann::ordered_json(*seed) : nlohmann::ordered_json(nullptr);
  replay["boot"] = boot;
  for (const auto& [key, value] : trace.items()) replay[key] = value;
  return replay;
}

namespace {

ReplayCheck Fail(std::string why) { return {std::nullopt, std::move(why)}; }

bool IsSeat(const json& value, int32_t seats) {
  return value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < seats;
}

std::optional<int32_t> CardOf(const json& value) {
  if (!value.is_string()) return std::nullopt;
  return CardIndexOf(value.get_ref<const std::string&>());
}

}  // namespace

ReplayCheck CheckReplay(std::string_view text) {
  const json replay = json::parse(text, nullptr, false);
  if (replay.is_discarded()) return Fail("not JSON (damaged or cut short)");
  if (!replay.is_object() || !replay.contains("replay")) return Fail("not a replay (no \"replay\" field)");
  if (replay["replay"] != kReplayFormat) return Fail("an unknown replay format");
  const json& seatsField = replay.value("seats", json());
  if (!seatsField.is_number_integer() || seatsField.get<int64_t>() < 3 || seatsField.get<int64_t>() > 6)
    return Fail("\"seats\" is not 3 to 6");
  const auto seats = static_cast<int32_t>(seatsField.get<int64_t>());
  const json& modeField = replay.value("mode", json());
  const auto mode = modeField.is_string() ? VarientFromName(modeField.get_ref<const std::string&>()) : std::nullopt;
  if (!mode) return Fail("\"mode\" is not a table mode");
  for (const char* key : {"hands", "plays", "tricks", "finish"})
    if (!replay.contains(key) || !replay[key].is_array()) return Fail(std::string("\"") + key + "\" is not a list");
  const json& hands = replay["hands"];
  if (hands.size() != static_cast<size_t>(seats)) return Fail("\"hands\" does not hold one hand per seat");

  // The recorded hands, one after another, deal back as they were dealt.
  std::vector<int32_t> counts;
  std::vector<int32_t> order;
  std::array<bool, kDeckSize> seen{};
  for (const json& hand : hands) {
    if (!hand.is_array()) return Fail("a hand is not a list of cards");
    counts.push_back(static_cast<int32_t>(hand.size()));
    for (const json& name : hand) {
      const auto index = CardOf(name);
      if (!index) return Fail("a hand holds something that is not a card");
      if (seen[static_cast<size_t>(*index)]) return Fail("a card is dealt twice");
      seen[static_cast<size_t>(*index)] = true;
      order.push_back(*index);
    }
  }
  if (order.size() != kDeckSize) return Fail("the hands are not the 52 cards");

  MatchState state;
  MatchEngine engine(state);
  MatchEngine::Events events = engine.Deal(counts, order);
  const json& plays = replay["plays"];
  const json& tricks = replay["tricks"];
  ReplayResult result;
  result.seats = seats;
  result.mode = *mode;
  size_t play = 0;
  for (;;) {
    const MatchEvent* turn = nullptr;
    for (const MatchEvent& event : events) {
      if (event.kind == MatchEvent::Kind::Turn) turn = &event;
      if (event.kind != MatchEvent::Kind::TrickResolved) continue;
      const auto t = static_cast<size_t>(result.tricks++);
      if (event.pickedUp) ++result.pickups;
      if (t >= tricks.size() || tricks[t] != json::array({event.seat, event.pickedUp}))
        return Fail("trick " + std::to_string(t + 1) + " did not end as recorded");
    }
    if (engine.over()) break;
    if (!turn) {
      events = engine.Next();
      continue;
    }
    if (play >= plays.size()) return Fail("the plays end before the match does");
    const json& entry = plays[play++];
    const std::string where = "play " + std::to_string(play);
    if (!entry.is_array() || entry.size() != 2 || !IsSeat(entry[0], seats)) return Fail(where + " is not [seat, card]");
    const auto card = CardOf(entry[1]);
    if (!card) return Fail(where + " is not [seat, card]");
    const auto seat = static_cast<int32_t>(entry[0].get<int64_t>());
    if (seat != turn->seat) return Fail(where + " is out of turn");
    CARD& thrown = state.cards[static_cast<size_t>(*card)];
    if ((turn->card && turn->card != &thrown) || !CanThrow(state, seat, thrown))
      return Fail(where + " breaks the rules");
    events = engine.Throw(seat, thrown);
    ++result.plays;
  }
  if (play != plays.size()) return Fail("plays recorded after the match ended");
  if (static_cast<size_t>(result.tricks) != tricks.size()) return Fail("tricks recorded after the match ended");
  result.loser = CompleteFinishingOrder(state);
  result.finish = state.WinnerData;
  if (replay["finish"] != json(result.finish)) return Fail("the finishing order is not the recorded one");
  const json loser = result.loser ? json(*result.loser) : json(nullptr);
  if (replay.value("loser", json()) != loser) return Fail("the loser is not the recorded one");
  return {std::move(result), {}};
}

}  // namespace rules
