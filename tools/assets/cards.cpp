// The 52 faces and the back. Faces are 200 x 256 and are shown as small as
// 60 x 80, so the corner index is large: a heavy rank over a clear suit pip.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "tools/assets/court.h"
#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/suits.h"

namespace assets {

namespace {

// Half a turn, used to print the far corner's rank upside down, and the base for spacing beads
// round the ace's medallion.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadius = 14;

// Face cards and the ace run from 11 to 14, with the ace high; smaller values print as plain
// numbers.
std::string rankText(int value) {
  switch (value) {
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    case 14:
      return "A";
    default:
      return std::to_string(value);
  }
}

// The corner radius shrinks with the inset, so nested outlines keep an even gap round the corners.
// An inset of 3.5 gives a 193 x 249 outline with radius 10.5. Keep the inset below 14 or the
// radius goes negative.
Path cardOutline(float inset = 0) {
  return Path().roundRect(inset, inset, kCardW - 2 * inset, kCardH - 2 * inset, kRadius - inset);
}

// The border runs 1 px inside the card and is 2 px wide, so it fills the outermost 2 px without
// being cut off by the canvas edge. Later layers rely on this opaque base.
void drawBlank(Canvas& c) {
  c.fill(cardOutline(), linear({0, 0}, {0, kCardH}, {{0, hex(0xFFFFFF)}, {1, hex(0xF3F0E8)}}));
  // A thin grey border and an even finer inner line give the printed-card edge.
  c.fill(strokeMask(cardOutline(1), 2, kCardW, kCardH), solid(hex(0xB9B4A8)));
  c.fill(strokeMask(cardOutline(3.5f), 0.8f, kCardW, kCardH), solid(hex(0xE4DED2)));
}

// A glyph's white halo: the large index lies on the card's picture, and the
// halo keeps it readable while the art round it still shows.
Mask halo(const Mask& glyph, float radius) {
  Mask m = blur(glyph, radius);
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) m.at(x, y) = std::min(1.f, m.at(x, y) * 3);
  return m;
}

// `scale` 2 draws the large index: the value and suit at twice the size,
// readable on a small screen, each glyph on a white halo over the picture.
void drawIndex(Canvas& c, Context& ctx, int suit, int value, float scale = 1) {
  const std::string rank = rankText(value);
  const TextMask t = ctx.fonts.render(rank, 62 * scale, Weight::Black);
  const float inkW = t.inkX1 - t.inkX0, inkH = t.inkY1 - t.inkY0;
  // Rank ink is 44 px tall; "10" is squeezed to fit the corner column. The
  // large index keeps to a column no wider than its pip, so the picture
  // (drawn smaller with it) stays clear of the corners.
  const float sy = 44 * scale / inkH;
  const float sx = std::min(sy, (scale > 1 ? 29 : 40) * scale / inkW);
  const float column = 25 * scale - (scale - 1) * 12;
  const Paint ink = suitPaint(suit, column, 48 * scale, 40 * scale);
  for (int corner = 0; corner < 2; ++corner) {
    const bool flip = corner == 1;
    const float cx = flip ? kCardW - column : column;
    const float cy = flip ? kCardH - (34.f * scale - (scale - 1) * 6) : 34.f * scale - (scale - 1) * 6;
    const float py = flip ? kCardH - (78.f * scale - (scale - 1) * 14) : 78.f * scale - (scale - 1) * 14;
    const Mask rankMask = placeText(t, kCardW, kCardH, cx, cy, sx, sy, flip ? kPi : 0);
    if (scale > 1) {
      Mask glyphs = rankMask;
      const Affine pip = Affine::translate(cx, py) * Affine::rotate(flip ? kPi : 0) * Affine::scale(14 * scale);
      glyphs.unite(rasterize(suitPath(suit), kCardW, kCardH, pip, FillRule::Union));
      c.fill(halo(glyphs, 5), solid(hex(0xFFFFFF, 0.96f)));
    }
    c.fill(rankMask, ink);
    drawPip(c, suit, cx, py, 14 * scale, flip);
  }
}

// Pip positions on the number cards: columns 0..2, rows 0..1 of the pip field.
struct Spot {
  int col;
  float row;
};

// Rows are fractions of the pip field's height, 0 at the top and 1 at the bottom. Each list holds
// as many spots as the card's value. The default case is the ten, so other values must not be
// passed.
std::vector<Spot> layout(int value) {
  switch (value) {
    case 2:
      return {{1, 0}, {1, 1}};
    case 3:
      return {{1, 0}, {1, 0.5f}, {1, 1}};
    case 4:
      return {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    case 5:
      return {{0, 0}, {2, 0}, {1, 0.5f}, {0, 1}, {2, 1}};
    case 6:
      return {{0, 0}, {2, 0}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
    case 7:
      return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
    case 8:
      return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {1, 0.75f}, {0, 1}, {2, 1}};
    case 9:
      return {{0, 0},        {2, 0},        {0, 1.f / 3}, {2, 1.f / 3}, {1, 0.5f},
              {0, 2.f / 3},  {2, 2.f / 3},  {0, 1},       {2, 1}};
    default:
      return {{0, 0},       {2, 0},       {1, 1.f / 6}, {0, 1.f / 3}, {2, 1.f / 3},
              {0, 2.f / 3}, {2, 2.f / 3}, {1, 5.f / 6}, {0, 1},       {2, 1}};
  }
}

void drawPips(Canvas& c, int suit, int value) {
  const float colX[3] = {70, 100, 130};
  const float top = 44, bottom = kCardH - 44;
  // Nine and ten put four rows in the outer columns, 56 px apart, with a middle column just 30 px
  // away, so their pips are slightly smaller.
  const float r = value >= 9 ? 16.5f : 18;
  for (const Spot& s : layout(value)) {
    // The field is 168 px high, so a row of 1/3 lands at y = 100 and 5/6 at y = 184.
    const float y = top + (bottom - top) * s.row;
    // Pips below the middle are printed upside down, as on real cards.
    drawPip(c, suit, colX[s.col], y, r, s.row > 0.5f);
  }
}

// Three suits get one large pip with a shadow and sheen and return early; the rest of the function
// is the ornate spade. The medallion is centred at cy - 6 and the spade at cy - 8, which leaves
// room below for the name.
void drawAce(Canvas& c, Context& ctx, int suit) {
  const float cx = kCardW / 2.f, cy = kCardH / 2.f;
  if (suit != kSpades) {
    const float r = 44;
    c.shadow(suitPath(suit), hex(0x000000, 0.18f), 6, {0, 3},
             Affine::translate(cx, cy) * Affine::scale(r));
    drawPip(c, suit, cx, cy, r);
    // A soft sheen across the upper part of the pip.
    Mask sheen = rasterize(suitPath(suit), kCardW, kCardH,
                           Affine::translate(cx, cy) * Affine::scale(r * 0.82f), FillRule::Union);
    // Cuts the sheen off 6 px above the centre. The smaller 0.82 scale keeps it clear of the pip's
    // edge.
    sheen.multiply(rasterize(Path().rect(0, 0, kCardW, cy - 6), kCardW, kCardH));
    c.fill(sheen, linear({0, cy - r}, {0, cy}, {{0, hex(0xFFFFFF, 0.35f)}, {1, hex(0xFFFFFF, 0)}}));
    return;
  }
  // The ace of spades opens every match: a medallion, gold filigree and the game's name.
  const Color gold = hex(0xC99A2E), goldLight = hex(0xF2D27A);
  const Paint goldPaint =
      linear({cx - 60, cy - 60}, {cx + 60, cy + 60}, {{0, goldLight}, {0.5f, gold}, {1, hex(0x8E6A1C)}});
  c.fill(Path().circle(cx, cy - 6, 66), radial({cx, cy - 20}, 70, {{0, hex(0xFFFDF6)}, {1, hex(0xF1E7CF)}}));
  c.stroke(Path().circle(cx, cy - 6, 66), 3, goldPaint);
  c.stroke(Path().circle(cx, cy - 6, 60), 1.2f, goldPaint);
  for (int i = 0; i < 24; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 24;
    // Beads sit at radius 63, midway between the rings at 66 and 60. Sine for x and minus cosine
    // for y start at the top and go clockwise in 15 degree steps, with larger beads at even steps.
    const float x = cx + 63 * std::sin(a), y = cy - 6 - 63 * std::cos(a);
    c.fill(Path().circle(x, y, i % 2 == 0 ? 2.2f : 1.3f), goldPaint);
  }
  // Leaf sprays on both sides of the spade.
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 4; ++i) {
      // The four values are -0.5, -0.14, 0.22 and 0.58, which place the leaves from y = 163 up to
      // about 126.
      const float a = -0.5f + 0.36f * static_cast<float>(i);
      // The side's sign flips both the sideways offset and the rotation, so the right spray is a
      // mirror image of the left.
      const float lx = cx + static_cast<float>(side) * (46 + 4 * std::sin(a * 2)), ly = cy + 18 - 34 * a;
      Path leaf;
      // Centred on the origin so that the rotation turns the leaf in place before it is moved.
      leaf.ellipse(0, 0, 3.2f, 8.5f);
      c.fill(leaf, goldPaint,
             Affine::translate(lx, ly) * Affine::rotate(static_cast<float>(side) * (0.9f + a * 0.8f)));
    }
  }
  const float r = 40;
  // The shadow must use the same centre and scale as the pip drawn over it. Change the two
  // together, along with the inner gold line at 0.8 of the size.
  const Affine t = Affine::translate(cx, cy - 8) * Affine::scale(r);
  c.shadow(suitPath(kSpades), hex(0x000000, 0.25f), 6, {0, 3}, t);
  drawPip(c, kSpades, cx, cy - 8, r);
  Mask inner = strokeMask(suitPath(kSpades), 1.6f, kCardW, kCardH,
                          Affine::translate(cx, cy - 8) * Affine::scale(r * 0.8f));
  c.fill(inner, goldPaint);
  c.fill(Path().circle(cx, cy - 12, 4.5f), goldPaint);
  const TextMask name = ctx.fonts.render("THOLA", 20, Weight::Black);
  // Centred at y = 204, below the medallion, whose disc ends at 188.
  const Mask word = placeText(name, kCardW, kCardH, cx, cy + 76, 1, 1);
  c.fill(word, goldPaint);
}

// With the large index the middle of the card (pips, ace, court figure) is
// drawn this much smaller about the card's centre, so the corners' glyphs
// lie over the edge of the picture instead of over the figures.
constexpr float kLargeIndexArt = 0.74f;
constexpr float kLargeIndexAceOfSpades = 0.6f;

void drawArt(Canvas& c, Context& ctx, int suit, int value) {
  if (value == 14) {
    drawAce(c, ctx, suit);
  } else if (value >= 11) {
    drawCourt(c, suit, value);
  } else {
    drawPips(c, suit, value);
  }
}

Canvas drawFace(Context& ctx, int suit, int value, float indexScale = 1) {
  Canvas c(kCardW, kCardH);
  drawBlank(c);
  if (indexScale > 1) {
    Canvas art(kCardW, kCardH);
    drawArt(art, ctx, suit, value);
    const float cx = kCardW / 2.f, cy = kCardH / 2.f;
    // The ace of spades' medallion is the widest picture: a little smaller still, clear of the big pips.
    const float scale = value == 14 && suit == kSpades ? kLargeIndexAceOfSpades : kLargeIndexArt;
    c.draw(art, Affine::translate(cx, cy) * Affine::scale(scale) * Affine::translate(-cx, -cy));
  } else {
    drawArt(c, ctx, suit, value);
  }
  drawIndex(c, ctx, suit, value, indexScale);
  return c;
}

}  // namespace

// Gives other drawing code, such as the splash screen's fan, the same face that the card jobs
// write out.
Canvas cardFace(Context& ctx, int suit, int value) { return drawFace(ctx, suit, value); }

// Built up as white card, red field, lattice, gold borders and medallion. The medallion is opaque
// and hides the lattice behind it, so it has to come after it.
Canvas cardBack() {
  Canvas c(kCardW, kCardH);
  c.fill(cardOutline(), solid(hex(0xFFFFFF)));
  c.fill(strokeMask(cardOutline(1), 2, kCardW, kCardH), solid(hex(0xB9B4A8)));
  const float in = 9;
  // The white margin is 9 px wide. The field's mask is kept to trim the lattice later.
  const Path field = Path().roundRect(in, in, kCardW - 2 * in, kCardH - 2 * in, kRadius - 6);
  const Mask fieldMask = rasterize(field, kCardW, kCardH);
  c.fill(fieldMask, radial({kCardW / 2.f, kCardH / 2.f}, 150,
                           {{0, hex(0xB3182E)}, {0.7f, hex(0x84101F)}, {1, hex(0x5E0A16)}}));
  // Gold lattice: two families of diagonal lines, and a dot in every diamond.
  Path lattice;
  // Lines start every 16 px from -320 to 320, which is more than the 200 x 256 card needs in both
  // directions, so the corners are filled.
  for (int i = -20; i <= 20; ++i) {
    const float o = static_cast<float>(i) * 16;
    lattice.moveTo(o, 0).lineTo(o + kCardH, kCardH);
    lattice.moveTo(o + kCardH, 0).lineTo(o, kCardH);
  }
  Mask lines = strokeMask(lattice, 1.1f, kCardW, kCardH);
  Path dots;
  // Lattice crossings fall where x / 8 and y / 8 are both even or both odd. Shifting every other
  // row by 8 px puts the dots where one is even and the other odd: (8, 0) lies midway between the
  // crossings at (0, 0) and (16, 0). Changing the spacing of the lines means changing these
  // numbers too.
  for (int y = 0; y <= kCardH / 8; ++y)
    for (int x = 0; x <= kCardW / 16 + 1; ++x)
      dots.circle(static_cast<float>(x) * 16 + (y % 2 == 0 ? 8.f : 0.f), static_cast<float>(y) * 8, 1.5f);
  // Merging dots and lines into one mask keeps the translucent gold even, as nothing is painted
  // twice. The multiplication then trims it to the red field.
  lines.unite(rasterize(dots, kCardW, kCardH));
  lines.multiply(fieldMask);
  c.fill(lines, solid(hex(0xE7C266, 0.55f)));
  c.fill(strokeMask(field, 2.4f, kCardW, kCardH), solid(hex(0xE7C266)));
  c.fill(strokeMask(Path().roundRect(in + 5, in + 5, kCardW - 2 * in - 10, kCardH - 2 * in - 10, kRadius - 9),
                    1, kCardW, kCardH),
         solid(hex(0xE7C266, 0.8f)));
  // Centre medallion with a spade.
  const float cx = kCardW / 2.f, cy = kCardH / 2.f;
  c.shadow(Path().circle(cx, cy, 38), hex(0x000000, 0.45f), 8, {0, 2});
  c.fill(Path().circle(cx, cy, 38), radial({cx, cy - 12}, 44, {{0, hex(0xA5142A)}, {1, hex(0x5A0913)}}));
  const Paint gold = linear({cx - 30, cy - 30}, {cx + 30, cy + 30},
                            {{0, hex(0xFBE7A1)}, {0.5f, hex(0xD7A83E)}, {1, hex(0x9C7420)}});
  c.stroke(Path().circle(cx, cy, 38), 3, gold);
  c.stroke(Path().circle(cx, cy, 32), 1, gold);
  c.fill(rasterize(suitPath(kSpades), kCardW, kCardH, Affine::translate(cx, cy) * Affine::scale(19),
                   FillRule::Union),
         gold);
  return c;
}

void addCardJobs(std::vector<Job>& jobs) {
  for (int suit = 0; suit < 4; ++suit) {
    for (int value = 2; value <= 14; ++value) {
      const std::string name = std::string(1, kSuitLetters[suit]) + "-" + std::to_string(value);
      jobs.push_back({"Cards/" + name, [suit, value, name](Context& ctx) {
                        writePng(ctx.out / "Cards" / (name + ".png"), drawFace(ctx, suit, value));
                      }});
      // The same deck in four colours, and with the large index.
      jobs.push_back({"Cards4/" + name, [suit, value, name](Context& ctx) {
                        const FourColourInk inks;
                        writePng(ctx.out / "Cards4" / (name + ".png"), drawFace(ctx, suit, value));
                      }});
      jobs.push_back({"CardsLarge/" + name, [suit, value, name](Context& ctx) {
                        writePng(ctx.out / "CardsLarge" / (name + ".png"), drawFace(ctx, suit, value, 2));
                      }});
    }
  }
  jobs.push_back({"preview/cards", [](Context& ctx) {
                    // Every face at hand size (100 x 128) and a row at table size (60 x 80).
                    Canvas sheet(13 * 104 + 4, 4 * 132 + 88 + 4);
                    sheet.fill(Path().rect(0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())),
                               solid(hex(0x1E6B3A)));
                    for (int s = 0; s < 4; ++s) {
                      for (int v = 2; v <= 14; ++v) {
                        const Canvas face = drawFace(ctx, s, v);
                        sheet.draw(face, Affine::translate(4 + (v - 2) * 104.f, 4 + s * 132.f) * Affine::scale(0.5f));
                        if (s == 3 || v == 14 || v >= 11) {
                          const float x = 4 + ((v - 2) + (s == 3 ? 0 : 0)) * 64.f + (s != 3 ? 0 : 0);
                          if (s == 3) sheet.draw(face, Affine::translate(x, 4 + 4 * 132.f) * Affine::scale(0.3f));
                        }
                      }
                    }
                    sheet.draw(cardBack(), Affine::translate(4 + 13 * 64.f, 4 + 4 * 132.f) * Affine::scale(0.3f));
                    writePng(ctx.out / "preview_cards.png", sheet);
                  }});
  jobs.push_back({"preview/decks", [](Context& ctx) {
                    // An ace, a ten, the three courts and two more cards, every suit
                    // among them, in the three decks side by side: classic, four
                    // colours, large index (rows), at hand size.
                    const int values[] = {14, 10, 11, 12, 13, 13, 5};
                    const int suits[] = {0, 1, 3, 2, 0, 3, 3};
                    constexpr int kColumns = 7;
                    Canvas sheet(kColumns * 104 + 4, 3 * 132 + 4);
                    sheet.fill(Path().rect(0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())),
                               solid(hex(0x1E6B3A)));
                    for (int deck = 0; deck < 3; ++deck) {
                      for (int i = 0; i < kColumns; ++i) {
                        std::optional<FourColourInk> inks;
                        if (deck == 1) inks.emplace();
                        const Canvas face = drawFace(ctx, suits[i], values[i], deck == 2 ? 2 : 1);
                        sheet.draw(face, Affine::translate(4 + i * 104.f, 4 + deck * 132.f) * Affine::scale(0.5f));
                      }
                    }
                    writePng(ctx.out / "preview_decks.png", sheet);
                  }});
  jobs.push_back({"ui/card_back", [](Context& ctx) { writePng(ctx.out / "ui" / "card_back.png", cardBack()); }});
}

}  // namespace assets
