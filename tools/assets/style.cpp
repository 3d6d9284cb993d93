/*
 * Makes the paints and mask effects that the screens' shapes are filled with. A paint is a
 * function from a pixel position to a colour, so wood can wrap a plain gradient and vary its
 * result with noise. The shadow and glow helpers work on masks instead: they blur a shape's
 * coverage and fill it with one colour.
 */
#include "tools/assets/style.h"

#include <algorithm>
#include <cmath>

namespace assets {

Paint gold(float y0, float y1) {
  return linear({0, y0}, {0, y1},
                {{0, hex(0xFFF3B8)}, {0.3f, hex(0xF6C94E)}, {0.62f, hex(0xC58A1C)}, {0.85f, hex(0xE9B944)},
                 {1, hex(0xFFE38C)}});
}

Paint felt(Vec centre, float rx, float ry, uint32_t seed) {
  Paint base = radial(centre, rx, ry,
                      {{0, hex(0x34A55C)}, {0.45f, hex(0x258A48)}, {0.8f, hex(0x17693A)}, {1.1f, hex(0x0E4827)}});
  return grained(grained(std::move(base), 0.035f, seed), 0.04f, seed + 1, 24);
}

Paint wood(float y0, float y1, uint32_t seed) {
  Paint base = linear({0, y0}, {0, y1},
                      {{0, hex(0x9A5A30)}, {0.25f, hex(0x7A4222)}, {0.7f, hex(0x542A14)}, {1, hex(0x3A1C0C)}});
  return [base, seed](float x, float y) {
    Color c = base(x, y);
    // Long grain: noise stretched along x.
    const float n = valueNoise(x * 0.08f, y * 1.2f, 6, seed) * 0.6f + valueNoise(x * 0.3f, y * 3.f, 5, seed + 7) * 0.4f;
    // The two weights add up to 1, so noise from 0 to 1 gives a factor from 0.86 to 1.14; hence
    // the cap at 1 below.
    const float k = 0.86f + 0.28f * n;
    return Color{std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
  };
}

void innerShadow(Canvas& c, const Mask& shape, float radius, Color color, Vec offset) {
  Mask outside = shape;
  outside.invert();
  // Blurring the inverted shape makes its coverage creep over the edge; the multiply then keeps
  // just what fell inside.
  Mask s = blur(offset.x == 0 && offset.y == 0 ? outside : shifted(outside, offset.x, offset.y), radius);
  s.multiply(shape);
  c.fill(s, solid(color));
}

void glow(Canvas& c, const Mask& shape, float radius, Color color) {
  Mask g = blur(shape, radius);
  g.scale(1.6f);
  c.fill(g, solid(color));
}

Path stadium(float x, float y, float w, float h, bool hole) {
  return Path().roundRect(x, y, w, h, std::min(w, h) / 2, hole);
}

Path everything(const Canvas& c) {
  return Path().rect(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()));
}

}  // namespace assets
