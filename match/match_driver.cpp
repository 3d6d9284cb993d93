/*
 * Finds the running match screen, picks cards the human seat may throw, makes gestures on them
 * through the injected input and reports the match as JSON. Everything starts from Screen(), so
 * with no match showing the queries give null or false. The card pickers only choose; the caller
 * passes the cell on to one of the gesture functions, which return an empty string on success or
 * the reason for failure. Nothing here changes the rules state directly.
 */
#include "match/match_driver.h"

#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/card_history.h"
#include "cards/ui/history_rend_script.h"
#include "cards/ui/round_history.h"
#include "match/last_trick_popup.h"
#include "match/player_rend.h"
#include "match/playing_script.h"
#include "match/winner_popup_script.h"
#include "platform/finger.h"
#include "platform/input.h"
#include "platform/scheduler.h"
#include "state/gs.h"

namespace match_driver {

// A screen already marked destroyed can still be in Inst; it counts as gone, so callers don't
// drive a dying match.
PlayingScript* Screen() {
  PlayingScript* screen = PlayingScript::Inst;
  return screen && !screen->destroyed() ? screen : nullptr;
}

// The turn flag alone isn't enough: the phase has to be Playing as well, which rules out the
// start, the collecting of a trick and the end.
bool HumanMayThrow() {
  PlayingScript* screen = Screen();
  return screen && screen->isMyTurn && screen->phase() == PlayingScript::Phase::Playing;
}

bool Finished() {
  PlayingScript* screen = Screen();
  return screen && screen->winnerPopup().active();
}

// Cards are tried in hand order for seat 0. A card the rules allow is still passed over while its
// view takes no input.
CardCell* FirstPlayable() {
  if (!HumanMayThrow()) return nullptr;
  CardDistribution& engine = Screen()->engine();
  for (CardCell* cell : engine.UserCards) {
    if (rules::CanThrow(engine.state, 0, cell->card()) && cell->acceptsInput()) return cell;
  }
  return nullptr;
}

CardCell* FirstPlayableInReach(const platform::Input& input) {
  if (!HumanMayThrow()) return nullptr;
  CardDistribution& engine = Screen()->engine();
  for (CardCell* cell : engine.UserCards) {
    // Reach is tested last and against the present layout, so the answer can change from frame to
    // frame while the turn stays the same.
    if (rules::CanThrow(engine.state, 0, cell->card()) && cell->acceptsInput() &&
        platform::reachByFinger(input, *cell).kind == platform::FingerReach::Kind::Reached)
      return cell;
  }
  return nullptr;
}

CardCell* HandCard(std::string_view name) {
  PlayingScript* screen = Screen();
  return screen ? screen->engine().handCell(name) : nullptr;
}

std::string TapCard(platform::Input& input, CardCell& cell) { return platform::fingerTap(input, cell); }

std::string SwipeCard(platform::Input& input, CardCell& cell) {
  const platform::FingerReach reach = platform::reachByFinger(input, cell);
  // An unreachable card gets no input at all, just the reason.
  if (reach.kind != platform::FingerReach::Kind::Reached) return platform::whyUnreachable(cell, reach);
  // The drag runs 140 units straight up from the point the finger reached, not from the card's
  // centre, which another card may cover.
  input.injectDrag(reach.at, reach.at + platform::Vec2{0, 140});
  return {};
}

std::string DoubleTapCard(platform::Input& input, CardCell& cell, const std::function<void()>& step) {
  // If the first tap can't be made, no frame is run and the second isn't tried.
  if (auto why = platform::fingerTap(input, cell); !why.empty()) return why;
  step();
  // The card may have moved during the frame, so the second tap is judged on its own and its
  // failure is what the caller gets.
  return platform::fingerTap(input, cell);
}

platform::Json StateJson(const platform::Scheduler& scheduler) {
  PlayingScript* screen = Screen();
  if (!screen) return nullptr;
  const GS& gs = *GS::Inst;
  CardDistribution& engine = screen->engine();
  const rules::MatchState& state = engine.state;
  platform::Json out = platform::Json::object();
  // Words are picked by the phase's number, so their order has to match PlayingScript::Phase; a
  // new phase needs its word in the same place.
  const char* phases[] = {"starting", "collecting", "playing", "finished"};
  out["phase"] = phases[static_cast<int>(screen->phase())];
  out["mode"] = std::string(VarientName(gs.Mode));
  out["boot"] = screen->boot();
  platform::Json seats = platform::Json::array();
  // Taken from the seat display whose ring glows, not from the rules state. It stays -1 when no
  // ring is lit, as between turns.
  int32_t turn = -1;
  for (int32_t i = 0; i < screen->seats(); ++i) {
    const auto& player = *gs._playersUIInfo[static_cast<size_t>(i)].info;
    platform::Json seat = platform::Json::object();
    seat["name"] = player.username;
    seat["chips"] = player.chip;
    platform::Json cards = platform::Json::array();
    for (const CARD* card : state.hand(i)) cards.push_back(card->card_name);
    seat["cards"] = cards;
    seats.push_back(seat);
    if (screen->PlayerRendList[static_cast<size_t>(i)]->turnShown()) turn = i;
  }
  out["seats"] = seats;
  platform::Json trick = platform::Json::array();
  // A card on the table names its thrower through _deckindex, reported here as the seat.
  for (const CARD* card : state.trickCards) trick.push_back({{"card", card->card_name}, {"seat", card->_deckindex}});
  out["trick"] = trick;
  out["isThola"] = state.isThola;
  out["turn"] = turn;
  out["isMyTurn"] = screen->isMyTurn;
  out["pot"] = screen->potText();
  out["WinnerData"] = state.WinnerData;
  out["timeScale"] = scheduler.timeScale();
  out["tricks"] = engine.tricksResolved();
  platform::Json pages = platform::Json::array();
  const RoundHistory& history = screen->roundHistory();
  for (int32_t p = 0; p < history.pageCount(); ++p) {
    const HistoryRendScript& page = history.pageAt(p);
    platform::Json cards = platform::Json::array();
    // Names and throwers are parallel lists: entry c of one belongs to entry c of the other.
    for (size_t c = 0; c < page.cardNames().size(); ++c)
      cards.push_back({{"card", page.cardNames()[c]}, {"seat", page.throwers()[c]}});
    pages.push_back(cards);
  }
  // Pages are counted from 0 inside and from 1 in the report, so current page 0 reads as 1.
  out["roundHistory"] = {{"pages", pages}, {"page", history.currentPage() + 1}, {"open", history.isOpen()}};
  const auto lines = screen->cardHistory().lines();
  out["cardHistory"] = platform::Json(std::vector<std::string>(lines.begin(), lines.end()));
  platform::Json review = platform::Json::array();
  for (const rules::ReviewEntry& entry : engine.finishedReview().entries()) {
    // played and better are card numbers; CardNames turns them into the names used in the rest of
    // the report.
    review.push_back({{"trick", entry.trick},
                      {"played", std::string(rules::CardNames()[static_cast<size_t>(entry.played)])},
                      {"expert", std::string(rules::CardNames()[static_cast<size_t>(entry.better)])},
                      {"paidChange", entry.paidChange},
                      {"chipsChange", entry.chipsChange},
                      {"text", WinnerPopupScript::ReviewLine(entry)}});
  }
  out["review"] = std::move(review);
  out["reviewShown"] = screen->winnerPopup().reviewShown();
  // The last finished trick and whether its popup shows.
  const FinishedTrick& last = engine.lastFinishedTrick();
  platform::Json throws = platform::Json::array();
  for (const auto& [seat, card] : last.throws) throws.push_back({{"card", card->card_name}, {"seat", seat}});
  // The Thola is the last throw of a picked-up trick. A discarded trick, or no trick yet, gives an
  // empty string; the test for empty throws keeps back() off an empty list.
  out["lastTrick"] = {{"cards", std::move(throws)},
                      {"thola", last.pickedUp && !last.throws.empty() ? last.throws.back().second->card_name : ""},
                      {"winner", last.winner},
                      {"pickedUp", last.pickedUp},
                      {"shown", screen->lastTrick().isOpen()}};
  // Three cases for a script to tell apart: no "hint" key while the button is missing or hidden,
  // an empty string when a hint can be asked for but no card is marked, and the card's name once
  // one is.
  if (engine.hintAvailable() && screen->hintButton() && screen->hintButton()->active()) {
    out["hint"] = engine.hintCard() ? engine.hintCard()->card_name : "";
  }
  // Rows are reported only while the popup shows; before that the key is absent, not an empty
  // list.
  if (screen->winnerPopup().active()) {
    platform::Json rows = platform::Json::array();
    for (int32_t r = 0; r < screen->winnerPopup().rowsShown(); ++r)
      rows.push_back({{"name", screen->winnerPopup().rowName(r)}, {"chips", screen->winnerPopup().rowChips(r)}});
    out["winnerRows"] = rows;
  }
  return out;
}

}  // namespace match_driver
