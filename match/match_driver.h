// Driving a match from code, as a player would: the script commands and the
// headless tests use these. Every gesture goes through the platform's input
// (taps and swipes on the card views), so the input gate is exercised too.
#pragma once

#include <functional>
#include <string_view>

#include "platform/json.h"

namespace platform {
class Input;
class Scheduler;
}  // namespace platform

class CardCell;
class PlayingScript;

namespace match_driver {

// The match screen, when one is showing.
PlayingScript* Screen();
// The human player may throw now.
bool HumanMayThrow();
// The winner popup shows.
bool Finished();
// The first card of the hand the follow rule allows (null when none or not the player's turn).
CardCell* FirstPlayable();
// The hand's view of the card named `name`, or null.
CardCell* HandCard(std::string_view name);

// One tap on the card (at its centre, whatever overlaps it).
void TapCard(platform::Input& input, CardCell& cell);
// A swipe that starts on the card's visible edge and goes up.
void SwipeCard(platform::Input& input, CardCell& cell);
// Two taps one frame apart; `step` runs one frame.
void DoubleTapCard(platform::Input& input, CardCell& cell, const std::function<void()>& step);

// The match part of the script's `state`: seats (name, chips, cards), the
// trick (card, seat), whose turn, isMyTurn, the pot, WinnerData as seats, the
// time scale and the round history's pages. Null without a match screen.
platform::Json StateJson(const platform::Scheduler& scheduler);

}  // namespace match_driver
