// What a player's finger can reach. A tap from a script or a test lands
// where the finger would: at the centre of the part of the element that
// shows on screen and that a press there reaches, through the ordinary press
// and release (Input::pointerDown / pointerUp). When nothing of the element
// can be reached the tap is refused with the reason a player would see: it
// lies outside the screen (or outside the list that clips it: scroll first),
// or something else covers it.
#pragma once

#include <functional>
#include <string>

#include "platform/element.h"

namespace platform {

class Input;

struct FingerReach {
  enum class Kind { Reached, OffScreen, Covered };
  Kind kind = Kind::OffScreen;
  Vec2 at;                          // the press point (Reached)
  bool clippedAway = false;         // off screen because a clipping list hides it
  const Element* cover = nullptr;   // what takes a press at its centre (Covered; null: nothing does)
};

// Where a finger reaches `element`. With `orInside` a press on one of its
// descendants counts too (a drag in a list starts on one of its rows).
FingerReach reachByFinger(const Input& input, const Element& element, bool orInside = false);

// Taps `element` as a finger would; "" when the tap landed, otherwise why it
// could not (a sentence naming the element).
std::string fingerTap(Input& input, Element& element);

// A finger pressed on `element`, moved by `delta` (design units, y up) over a
// few frames, held still a moment (no flick) and lifted. `frame` advances one
// frame. "" or why.
std::string fingerDrag(Input& input, Element& element, Vec2 delta, const std::function<void()>& frame);

// "name" of an element for messages, with the popup or screen it belongs to
// ("backdrop" of "DailySpin").
std::string describeElement(const Element& element);

// Why a reach failed, as a sentence about `element`.
std::string whyUnreachable(const Element& element, const FingerReach& reach);

}  // namespace platform
