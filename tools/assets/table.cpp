// Match-table pieces: the flying chip coin, chip stack and pot, seat frame,
// turn glow, card-count badge, name plate, the Thola badge, deck pile,
// discard marker, and the winner-row crown and medals.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/style.h"
#include "tools/assets/suits.h"

namespace assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void save(Context& ctx, const std::string& name, const Canvas& c) { writePng(ctx.out / "ui" / (name + ".png"), c); }

// A gold coin centred at (cx, cy) of radius r, with a milled rim and a spade.
void drawCoin(Canvas& c, float cx, float cy, float r) {
  const int w = c.width(), h = c.height();
  // A darker disc 0.06 r lower peeks out below the coin as its thickness, about 2.5 pixels at r =
  // 42. Callers need to leave room for it under the circle.
  c.fill(Path().circle(cx, cy + r * 0.06f, r), solid(hex(0x8A5A08)));
  c.fill(Path().circle(cx, cy, r), gold(cy - r, cy + r));
  Path notches;
  // Angles run clockwise from the top. The notches cover 0.855 r to 0.945 r, between the outer
  // edge and the line drawn at 0.74 r.
  for (int i = 0; i < 28; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 28;
    notches.circle(cx + r * 0.9f * std::sin(a), cy - r * 0.9f * std::cos(a), r * 0.045f);
  }
  c.fill(rasterize(notches, w, h), solid(hex(0x9A6A10, 0.6f)));
  c.fill(Path().circle(cx, cy, r * 0.74f), radial({cx - r * 0.2f, cy - r * 0.3f}, r,
                                                   {{0, hex(0xFFE68A)}, {0.6f, hex(0xEDB432)}, {1, hex(0xB67A12)}}));
  c.fill(strokeMask(Path().circle(cx, cy, r * 0.74f), r * 0.05f, w, h), solid(hex(0x8A5A08, 0.8f)));
  const Affine t = Affine::translate(cx, cy) * Affine::scale(r * 0.38f);
  // The extra translate stands on the left, so it applies after the scaling and counts in pixels:
  // 0.04 r, or about 1.7 pixels at r = 42. The dark copy must be drawn before the gold spade to
  // show as its lower edge.
  c.fill(rasterize(suitPath(kSpades), w, h, Affine::translate(0, r * 0.04f) * t, FillRule::Union),
         solid(hex(0x7A4A04, 0.7f)));
  c.fill(rasterize(suitPath(kSpades), w, h, t, FillRule::Union), gold(cy - r * 0.4f, cy + r * 0.4f));
  // The highlight is tilted about its own centre, so the rotation does not move it off the upper
  // left of the coin.
  c.fill(Path().ellipse(cx - r * 0.3f, cy - r * 0.45f, r * 0.3f, r * 0.14f), solid(hex(0xFFFFFF, 0.45f)),
         Affine::rotateAbout(-0.6f, cx - r * 0.3f, cy - r * 0.45f));
}

Canvas coin() {
  Canvas c(96, 96);
  c.shadow(Path().circle(48, 50, 40), hex(0x000000, 0.4f), 5, {0, 3});
  drawCoin(c, 48, 47, 42);
  return c;
}

// A casino chip seen from above at an angle: a short cylinder.
void drawChip(Canvas& c, float cx, float cy, float rx, Color colour) {
  // The top face is an ellipse 0.42 times as high as it is wide. With rx = 42, ry is 17.64 and the
  // side is 8.4 pixels deep.
  const float ry = rx * 0.42f, depth = rx * 0.2f;
  const int w = c.width(), h = c.height();
  Path side;
  // One cubic stands in for the lower half of the ellipse. Its middle lies at three quarters of
  // the handle length, and 0.75 * 1.33 is about 1, so the side reaches down to cy + depth + ry.
  side.moveTo(cx - rx, cy).lineTo(cx - rx, cy + depth)
      .cubicTo(cx - rx, cy + depth + ry * 1.33f, cx + rx, cy + depth + ry * 1.33f, cx + rx, cy + depth)
      .lineTo(cx + rx, cy).close();
  c.fill(side, solid(darker(colour, 0.35f)));
  // White edge stripes on the side.
  Path stripes;
  for (int i = 0; i < 6; ++i) {
    // The six stripes sit at -75, -45, -15, 15, 45 and 75 degrees from the front, so they bunch up
    // towards the left and right ends as they would on a round side.
    const float a = -kPi / 2 + kPi * (static_cast<float>(i) + 0.5f) / 6;
    const float x = cx + rx * std::sin(a) * 0.98f;
    stripes.rect(x - rx * 0.07f, cy + ry * std::cos(a) * 0.9f, rx * 0.14f, depth);
  }
  c.fill(rasterize(stripes, w, h), solid(hex(0xF4F0E6, 0.9f)));
  // The top face comes after the side and stripes because it hides the straight upper edge of the
  // side and the tops of the stripes.
  c.fill(Path().ellipse(cx, cy, rx, ry), radial({cx, cy - ry * 0.4f}, rx * 1.1f, ry * 1.4f,
                                                 {{0, lighter(colour, 0.2f)}, {1, colour}}));
  Path dashes;
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 8;
    // Each dash is turned first, then squashed by the same 0.42 as the face, then moved onto the
    // ring. Squashing before turning would give dashes that do not lie flat on the tilted face.
    const Affine t = Affine::translate(cx + rx * 0.82f * std::cos(a), cy + ry * 0.82f * std::sin(a)) *
                     Affine::scale(1, 0.42f) * Affine::rotate(a);
    dashes.append(Path().rect(-rx * 0.06f, -rx * 0.13f, rx * 0.12f, rx * 0.26f), t);
  }
  c.fill(rasterize(dashes, w, h, {}, FillRule::Union), solid(hex(0xF4F0E6)));
  c.fill(strokeMask(Path().ellipse(cx, cy, rx * 0.58f, ry * 0.58f), rx * 0.05f, w, h), solid(hex(0xF4F0E6, 0.8f)));
}

Canvas chipStack() {
  Canvas c(128, 128);
  const Color cols[] = {hex(0xC8283A), hex(0x2F56B0), hex(0x1F8A4C), hex(0x1B1C24), hex(0xC8283A)};
  c.shadow(Path().ellipse(64, 108, 44, 14), hex(0x000000, 0.5f), 6, {});
  // Drawn from the bottom up, with centres at y 98, 84, 70, 56 and 42, so each chip covers the one
  // below except for its front edge. The lowest chip ends near y 124, just inside the 128-pixel
  // canvas.
  for (int i = 0; i < 5; ++i) drawChip(c, 64, 98 - static_cast<float>(i) * 14, 42, cols[i]);
  return c;
}

Canvas pot() {
  const int w = 256, h = 160;
  Canvas c(w, h);
  c.shadow(Path().ellipse(128, 128, 110, 26), hex(0x000000, 0.5f), 10, {});
  const struct {
    float x, y;
    int n;
    uint32_t col;
  } stacks[] = {{110, 112, 5, 0xC8283A}, {152, 116, 3, 0xE0A020}, {70, 124, 3, 0x2F56B0}, {186, 124, 4, 0x1F8A4C},
                {128, 136, 2, 0x1B1C24}};  // back to front
  // The table is sorted by y, and later stacks paint over earlier ones, so a new stack has to be
  // inserted at its place in that order. Inside a stack the chips rise by 11 pixels each.
  for (const auto& s : stacks) {
    for (int i = 0; i < s.n; ++i) drawChip(c, s.x, s.y - static_cast<float>(i) * 11, 34, hex(s.col));
  }
  for (int i = 0; i < 3; ++i) drawCoin(c, 76 + static_cast<float>(i) * 48, 138 + (i == 1 ? 6.f : 0.f), 18);
  return c;
}

Canvas cardCountBadge() {
  Canvas c(64, 64);
  c.shadow(Path().circle(32, 33, 26), hex(0x000000, 0.5f), 4, {0, 2});
  c.fill(Path().circle(32, 32, 28), solid(hex(0xFFFFFF)));
  // The red disc is 4 pixels smaller in radius than the white one, which leaves a white border.
  c.fill(Path().circle(32, 32, 24), radial({27, 24}, 30, {{0, hex(0xFF5A4E)}, {1, hex(0xB3121F)}}));
  c.fill(Path().ellipse(32, 20, 15, 8), solid(hex(0xFFFFFF, 0.25f)));
  return c;
}

Canvas turnGlow() {
  const int s = 256;
  Canvas c(s, s);
  // A ring of light that sits around a 200-pixel seat frame.
  Mask ring = strokeMask(Path().circle(128, 128, 104), 10, s, s);
  // The light is built from wide to narrow: a broad dim halo, a tighter one, then the sharp ring
  // on top. The ring covers radii 99 to 109, just outside the seat frame's outer radius of 96.
  c.fill(blur(ring, 26), solid(hex(0xFFD84A, 0.9f)));
  c.fill(blur(ring, 8), solid(hex(0xFFE98A, 0.8f)));
  c.fill(ring, linear({0, 24}, {0, 232}, {{0, hex(0xFFFBD0)}, {1, hex(0xFFC21A)}}));
  return c;
}

Canvas seatFrame() {
  const int s = 200;
  Canvas c(s, s);
  // The avatar shows through a 168-pixel hole in the middle.
  Path ring;
  // The second circle is added as a hole, leaving a gold band 12 pixels wide. The dark line below
  // runs along its middle, at radius 90, and the light one just inside its outer edge.
  ring.circle(100, 100, 96).circle(100, 100, 84, true);
  c.shadow(ring, hex(0x000000, 0.55f), 6, {0, 4});
  c.fill(ring, gold(4, 196));
  c.fill(strokeMask(Path().circle(100, 100, 90), 2, s, s), solid(hex(0x7A4E08, 0.7f)));
  c.fill(strokeMask(Path().circle(100, 100, 95), 1.5f, s, s), solid(hex(0xFFF6C8, 0.8f)));
  return c;
}

Canvas namePlate() {
  const int w = 200, h = 64;
  Canvas c(w, h);
  const Path body = stadium(4, 4, w - 8, h - 8);
  c.shadow(body, hex(0x000000, 0.5f), 4, {0, 2});
  c.fill(body, linear({0, 4}, {0, h - 4.f}, {{0, hex(0x1A2B24, 0.92f)}, {1, hex(0x07100C, 0.92f)}}));
  // The outline is inset by 5 while the body is inset by 4, so a stroke 2 pixels wide covers 4 to
  // 6 and ends flush with the body.
  c.fill(strokeMask(stadium(5, 5, w - 10, h - 10), 2, w, h), gold(4, h - 4.f));
  return c;
}

Canvas tholaBadge(Context& ctx) {
  const int s = 384;
  Canvas c(s, s);
  const float cx = 192, cy = 192;
  Path burst;
  burst.star(cx, cy, 178, 132, 18);
  c.shadow(burst, hex(0x000000, 0.5f), 12, {0, 8});
  c.fill(burst, radial({cx, cy}, 180, {{0, hex(0xFFE35A)}, {0.6f, hex(0xFF9A1E)}, {1, hex(0xE0541A)}}));
  c.fill(strokeMask(burst, 5, s, s), solid(hex(0x8A2A06, 0.9f)));
  // Light rays inside the burst.
  Path rays;
  for (int i = 0; i < 18; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 18;
    // Each ray is a thin triangle from the centre, 0.05 radians to either side of its angle, which
    // makes it about 17 pixels wide at its far end.
    rays.polygon({{cx, cy}, {cx + 170 * std::sin(a - 0.05f), cy - 170 * std::cos(a - 0.05f)},
                  {cx + 170 * std::sin(a + 0.05f), cy - 170 * std::cos(a + 0.05f)}});
  }
  Mask rm = rasterize(rays, s, s);
  // The rays reach 170 pixels while the valleys of the burst are only 132 from the centre, so they
  // are clipped to the burst to keep light from spilling between its points.
  rm.multiply(rasterize(burst, s, s));
  c.fill(rm, solid(hex(0xFFFFFF, 0.18f)));
  // Red stamp disc with a gold rim.
  c.fill(Path().circle(cx, cy, 118), gold(cy - 118, cy + 118));
  c.fill(Path().circle(cx, cy, 106), radial({cx - 20, cy - 30}, 140, {{0, hex(0xF0483A)}, {1, hex(0x9A0E16)}}));
  c.fill(strokeMask(Path().circle(cx, cy, 96), 3, s, s), solid(hex(0xFFE9A0, 0.8f)));
  // Four small stars on the diagonals, at 45, 135, 225 and 315 degrees. Their tips end 93 pixels
  // from the centre, just inside the thin ring at 96.
  for (int i = 0; i < 4; ++i) {
    const float a = kPi / 4 + static_cast<float>(i) * kPi / 2;
    c.fill(rasterize(Path().star(0, 0, 9, 3.5f, 4), s, s, Affine::translate(cx + 84 * std::sin(a), cy - 84 * std::cos(a))),
           solid(hex(0xFFE9A0)));
  }
  const float rot = -0.14f;
  // The word is rendered twice, widened by 5 pixels for the dark edge and plain for the face. The
  // two masks differ in size, but placeText centres each by its ink box, so they line up as long
  // as both calls get the same centre, scale and rotation.
  const TextMask outline = ctx.fonts.render("THOLA", 62, Weight::Black, 5);
  const TextMask word = ctx.fonts.render("THOLA", 62, Weight::Black);
  const Mask o = placeText(outline, s, s, cx, cy, 1, 1.1f, rot);
  c.shadow(o, hex(0x000000, 0.6f), 6, {0, 5});
  c.fill(o, solid(hex(0x4A0A06)));
  const Mask t = placeText(word, s, s, cx, cy, 1, 1.1f, rot);
  c.fill(t, linear({0, cy - 40}, {0, cy + 40}, {{0, hex(0xFFFFFF)}, {0.5f, hex(0xFFF3C4)}, {1, hex(0xFFC83A)}}));
  return c;
}

Canvas deckPile() {
  const int w = 232, h = 288;
  Canvas c(w, h);
  const Canvas back = cardBack();
  // One shadow serves the whole pile. It is placed at 16, halfway between the first card's 24 and
  // the last card's 8.
  c.shadow(transformed(back.alpha(), w, h, Affine::translate(16, 16)), hex(0x000000, 0.55f), 10, {4, 8});
  // Counts down so that the card furthest to the lower right is drawn first and the top card, at
  // (8, 8), last.
  for (int i = 4; i >= 0; --i) {
    const float o = static_cast<float>(i) * 4;
    c.draw(back, Affine::translate(8 + o, 8 + o));
  }
  return c;
}

Canvas discardMarker() {
  Canvas c(kCardW, kCardH);
  const Path outline = Path().roundRect(6, 6, kCardW - 12, kCardH - 12, 14);
  c.fill(outline, solid(hex(0x000000, 0.12f)));
  c.fill(strokeMask(outline, 3, kCardW, kCardH, {}, 14, 10), solid(hex(0xFFFFFF, 0.45f)));
  for (int s = 0; s < 4; ++s) {
    // The remainder picks the column and the quotient the row: diamonds upper left, clubs upper
    // right, hearts lower left, spades lower right.
    const float x = kCardW / 2.f + ((s % 2) ? 22.f : -22.f), y = kCardH / 2.f + ((s / 2) ? 24.f : -24.f);
    c.fill(rasterize(suitPath(s), kCardW, kCardH, Affine::translate(x, y) * Affine::scale(14), FillRule::Union),
           solid(hex(0xFFFFFF, 0.22f)));
  }
  return c;
}

Canvas crown() {
  const int w = 128, h = 96;
  Canvas c(w, h);
  Path p;
  p.moveTo(14, 80).lineTo(8, 24).lineTo(38, 48).lineTo(64, 10).lineTo(90, 48).lineTo(120, 24).lineTo(114, 80).close();
  c.shadow(p, hex(0x000000, 0.5f), 5, {0, 4});
  c.fill(p, gold(10, 88));
  c.fill(strokeMask(p, 2, w, h), solid(hex(0x8A5A08, 0.8f)));
  // The band spans y 72 to 86 and so covers the crown's bottom edge at y 80.
  c.fill(Path().roundRect(12, 72, 104, 14, 4), gold(70, 90));
  // These centres repeat the three tips of the outline above and must move with them. At radius 7
  // the outer two stay one pixel inside the canvas.
  for (Vec v : {Vec{8, 24}, Vec{64, 10}, Vec{120, 24}}) c.fill(Path().circle(v.x, v.y, 7), solid(hex(0xFFFFFF)));
  c.fill(Path().circle(64, 56, 8), radial({61, 53}, 10, {{0, hex(0xFF8A8A)}, {1, hex(0xB3121F)}}));
  c.fill(Path().circle(36, 64, 5), radial({35, 62}, 6, {{0, hex(0x8AC8FF)}, {1, hex(0x1A4FB0)}}));
  c.fill(Path().circle(92, 64, 5), radial({91, 62}, 6, {{0, hex(0x8AF0A8)}, {1, hex(0x14803A)}}));
  return c;
}

Canvas medal(Color face, Color dark, Color ribbonA, Color ribbonB, const std::string& mark, Context& ctx) {
  const int s = 128;
  Canvas c(s, s);
  // The ribbons slant towards each other, and the second overlaps the first near the bottom. They
  // are drawn before the disc, which starts at y 38 and hides their lower ends at y 56.
  c.fill(Path().polygon({{36, 0}, {60, 0}, {74, 56}, {50, 56}}), solid(ribbonA));
  c.fill(Path().polygon({{68, 0}, {92, 0}, {78, 56}, {54, 56}}), solid(ribbonB));
  c.shadow(Path().circle(64, 82, 40), hex(0x000000, 0.5f), 5, {0, 3});
  c.fill(Path().circle(64, 80, 42), linear({0, 38}, {0, 122}, {{0, lighter(face, 0.5f)}, {0.5f, face}, {1, dark}}));
  c.fill(Path().circle(64, 80, 32), radial({56, 68}, 44, {{0, lighter(face, 0.35f)}, {1, darker(face, 0.1f)}}));
  c.fill(strokeMask(Path().circle(64, 80, 32), 2, s, s), solid(withAlpha(dark, 0.8f)));
  const TextMask t = ctx.fonts.render(mark, 40, Weight::Black);
  c.fill(placeText(t, s, s, 64, 82), solid(darker(dark, 0.2f)));
  return c;
}

}  // namespace

void addTableJobs(std::vector<Job>& jobs) {
  auto add = [&](const std::string& name, std::function<Canvas(Context&)> draw) {
    // The name and the drawing function are captured by value because the job outlives this call.
    jobs.push_back({"ui/" + name, [name, draw](Context& ctx) { save(ctx, name, draw(ctx)); }});
  };
  add("coin", [](Context&) { return coin(); });
  add("chip_stack", [](Context&) { return chipStack(); });
  add("pot", [](Context&) { return pot(); });
  add("card_count_badge", [](Context&) { return cardCountBadge(); });
  add("turn_glow", [](Context&) { return turnGlow(); });
  add("seat_frame", [](Context&) { return seatFrame(); });
  add("name_plate", [](Context&) { return namePlate(); });
  // Takes the context itself, since it renders text, and so needs no wrapper.
  add("thola_badge", tholaBadge);
  add("deck_pile", [](Context&) { return deckPile(); });
  add("discard_marker", [](Context&) { return discardMarker(); });
  add("crown", [](Context&) { return crown(); });
  add("medal_1", [](Context& ctx) {
    return medal(hex(0xF2C13A), hex(0x9A6A10), hex(0xC8283A), hex(0x2F56B0), "1", ctx);
  });
  add("medal_2", [](Context& ctx) {
    return medal(hex(0xC9D0D8), hex(0x6E7781), hex(0x2F56B0), hex(0x1F8A4C), "2", ctx);
  });
  add("medal_loser", [](Context& ctx) {
    return medal(hex(0xB87A4B), hex(0x6A3F1E), hex(0x59616B), hex(0x3A4048), "\xC3\x97", ctx);
  });
}

}  // namespace assets
