// Driving a match from code, as a player would: the script commands and the
// headless tests use these. Every gesture goes through the platform's input
// (taps and swipes on the card views), so the input gate is exercised too.
#pragma once

#include <functional>
#include <string>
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
// The first of them a finger reaches now (null while the hand still moves
// into place over a covered card, or when none may be thrown).
CardCell* FirstPlayableInReach(const platform::Input& input);
// The hand's view of the card named `name`, or null.
CardCell* HandCard(std::string_view name);

// Each gesture lands where a finger would (the middle of the card's part that
// shows); "" when it was made, otherwise why no finger could make it.
// One tap on the card.
std::string TapCard(platform::Input& input, CardCell& cell);
// A swipe that starts on the card's visible part and goes up.
std::string SwipeCard(platform::Input& input, CardCell& cell);
// Two taps one frame apart; `step` runs one frame.
std::string DoubleTapCard(platform::Input& input, CardCell& cell, const std::function<void()>& step);

// The match part of the script's `state`: seats (name, chips, cards), the
// trick (card, seat), whose turn, isMyTurn, the pot, WinnerData as seats, the
// time scale and the round history's pages. Null without a match screen.
platform::Json StateJson(const platform::Scheduler& scheduler);

}  // namespace match_driver
