// The four suit shapes, each in a box from -1 to 1 around its centre, and
// the card colours. Suit numbers follow the card names: 0 S diamonds,
// 1 F clubs, 2 L hearts, 3 K spades.
#pragma once

#include "tools/assets/canvas.h"

namespace assets {

enum Suit { kDiamonds = 0, kClubs = 1, kHearts = 2, kSpades = 3 };

constexpr const char* kSuitLetters = "SFLK";

bool isRed(int suit);

// The inks of the deck being drawn on this thread: the classic red and black,
// or four colours (diamonds blue, clubs green, hearts red, spades black) for
// players who misread suits. A job sets it for the faces it draws.
class FourColourInk {
 public:
  FourColourInk();
  ~FourColourInk();
  FourColourInk(const FourColourInk&) = delete;
  FourColourInk& operator=(const FourColourInk&) = delete;

 private:
  bool before_;
};
Path suitPath(int suit);
// Ink colour of a suit: warm red or near-black (or the four colours).
Color suitColor(int suit);
// A subtle top-lit gradient of the suit colour over a pip of half-size `r` at (cx, cy).
Paint suitPaint(int suit, float cx, float cy, float r);
// Draws one pip of half-size `r`, upside down when `flipped`.
void drawPip(Canvas& c, int suit, float cx, float cy, float r, bool flipped = false);

}  // namespace assets
