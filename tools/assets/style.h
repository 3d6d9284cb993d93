// The house look shared by the screens' art: metallic gold, casino felt,
// wood, inner shadows and glows.
#pragma once

#include "tools/assets/canvas.h"

namespace assets {

// Vertical metallic gold between y0 and y1.
Paint gold(float y0, float y1);
// Green baize lit from the centre, with a fine grain.
Paint felt(Vec centre, float rx, float ry, uint32_t seed);
// Dark reddish-brown polished wood running horizontally.
Paint wood(float y0, float y1, uint32_t seed);
// Darkens the inside edge of a shape, as if it were recessed.
void innerShadow(Canvas& c, const Mask& shape, float radius, Color color, Vec offset = {});
// A blurred halo around a shape.
void glow(Canvas& c, const Mask& shape, float radius, Color color);
// A horizontal stadium (a rounded rectangle whose ends are half circles).
Path stadium(float x, float y, float w, float h, bool hole = false);
// Full-canvas rectangle.
Path everything(const Canvas& c);

}  // namespace assets
