/*
 * Outlines come from suitPath in a unit box and inks from inksOf; drawPip scales, turns and places
 * the outline, then fills it with suitPaint's gradient. The inks depend on a per-thread switch
 * that a FourColourInk object holds on for its lifetime. Colours must therefore be asked for on
 * that object's thread while it lives.
 */
#include "tools/assets/suits.h"

#include <numbers>

namespace assets {

bool isRed(int suit) { return suit == kDiamonds || suit == kHearts; }

Path suitPath(int suit) {
  Path p;
  switch (suit) {
    case kDiamonds:
      p.moveTo(0, -1)
          .cubicTo(0.22f, -0.62f, 0.48f, -0.3f, 0.78f, 0)
          .cubicTo(0.48f, 0.3f, 0.22f, 0.62f, 0, 1)
          .cubicTo(-0.22f, 0.62f, -0.48f, 0.3f, -0.78f, 0)
          .cubicTo(-0.48f, -0.3f, -0.22f, -0.62f, 0, -1)
          .close();
      break;
    case kHearts:
      p.moveTo(0, -0.6f)
          .cubicTo(0.06f, -0.84f, 0.26f, -0.98f, 0.5f, -0.98f)
          .cubicTo(0.8f, -0.98f, 1, -0.74f, 1, -0.36f)
          .cubicTo(1, 0.2f, 0.32f, 0.62f, 0, 1)
          .cubicTo(-0.32f, 0.62f, -1, 0.2f, -1, -0.36f)
          .cubicTo(-1, -0.74f, -0.8f, -0.98f, -0.5f, -0.98f)
          .cubicTo(-0.26f, -0.98f, -0.06f, -0.84f, 0, -0.6f)
          .close();
      break;
    case kSpades:
      p.moveTo(0, -1)
          .cubicTo(0.3f, -0.6f, 1, -0.28f, 1, 0.2f)
          .cubicTo(1, 0.52f, 0.76f, 0.7f, 0.5f, 0.7f)
          .cubicTo(0.28f, 0.7f, 0.1f, 0.6f, 0.03f, 0.46f)
          .lineTo(-0.03f, 0.46f)
          .cubicTo(-0.1f, 0.6f, -0.28f, 0.7f, -0.5f, 0.7f)
          .cubicTo(-0.76f, 0.7f, -1, 0.52f, -1, 0.2f)
          .cubicTo(-1, -0.28f, -0.3f, -0.6f, 0, -1)
          .close();
      // The stem overlaps the body, so the fill must use FillRule::Union to keep the shared area
      // solid whatever the windings.
      p.moveTo(-0.07f, 0.3f)
          .lineTo(0.07f, 0.3f)
          .quadTo(0.12f, 0.84f, 0.46f, 1)
          .lineTo(-0.46f, 1)
          .quadTo(-0.12f, 0.84f, -0.07f, 0.3f)
          .close();
      break;
    default:  // clubs
      p.circle(0, -0.5f, 0.44f);
      p.circle(-0.5f, 0.18f, 0.44f);
      p.circle(0.5f, 0.18f, 0.44f);
      // Plugs the gap between the lobes: the side ones stop at x = -0.06 and 0.06.
      p.circle(0, 0.06f, 0.26f);
      p.moveTo(-0.08f, 0.1f)
          .lineTo(0.08f, 0.1f)
          .quadTo(0.12f, 0.84f, 0.44f, 1)
          .lineTo(-0.44f, 1)
          .quadTo(-0.12f, 0.84f, -0.08f, 0.1f)
          .close();
      break;
  }
  return p;
}

namespace {
thread_local bool fourColours = false;

struct Inks {
  Color base, top, bottom;
};

// The four-colour cases must come first, because isRed also holds for diamonds.
Inks inksOf(int suit) {
  if (fourColours && suit == kDiamonds) return {hex(0x1F5FD0), hex(0x3D7CEB), hex(0x123F94)};
  if (fourColours && suit == kClubs) return {hex(0x14883A), hex(0x29A653), hex(0x0A5C25)};
  if (isRed(suit)) return {hex(0xD3172F), hex(0xE8374A), hex(0xA80E22)};
  return {hex(0x1B1C24), hex(0x3A3D4C), hex(0x0B0C10)};
}
}  // namespace

// The old value is saved before the switch is set, so guards nest: an inner one leaves it on for
// the outer.
FourColourInk::FourColourInk() : before_(fourColours) { fourColours = true; }
FourColourInk::~FourColourInk() { fourColours = before_; }

Color suitColor(int suit) { return inksOf(suit).base; }

Paint suitPaint(int suit, float cx, float cy, float r) {
  const Color base = suitColor(suit);
  const Color top = inksOf(suit).top;
  const Color bottom = inksOf(suit).bottom;
  return linear({cx - r * 0.4f, cy - r}, {cx + r * 0.4f, cy + r},
                {{0, top}, {0.55f, base}, {1, bottom}});
}

void drawPip(Canvas& c, int suit, float cx, float cy, float r, bool flipped) {
  const Affine t = Affine::translate(cx, cy) * Affine::rotate(flipped ? std::numbers::pi_v<float> : 0) *
                   Affine::scale(r);
  // A flipped pip passes -r to swap the gradient's ends: with cy = 50 and r = 10 it runs from y =
  // 60 up to 40, turning with the shape.
  c.fill(rasterize(suitPath(suit), c.width(), c.height(), t, FillRule::Union),
         suitPaint(suit, cx, cy, flipped ? -r : r));
}

}  // namespace assets
