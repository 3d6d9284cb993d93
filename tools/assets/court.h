// Court cards: a half-length royal figure in the suit colour, drawn in the
// upper half of a framed panel and repeated upside down in the lower half.
#pragma once

#include "tools/assets/canvas.h"

namespace assets {

// value: 11 jack, 12 queen, 13 king. Draws onto a 200 x 256 card.
void drawCourt(Canvas& card, int suit, int value);

}  // namespace assets
