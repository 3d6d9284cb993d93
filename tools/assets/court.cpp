/*
 * Draws the jack, queen or king as a half-length figure and prints it twice, the second time
 * turned half round, to make the double-ended court picture. The drawing helpers share a palette
 * and a wrapper that converts figure coordinates to the half panel, and later shapes cover earlier
 * ones, so their order of calls matters. The half is drawn first, then both copies go into a
 * panel, which is clipped to rounded corners, placed on the card and framed.
 */
#include "tools/assets/court.h"

#include <cmath>
#include <numbers>

#include "tools/assets/suits.h"

namespace assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The frame on the card, and the half panel the figure is drawn in.
constexpr float kFrameX = 50, kFrameY = 18, kFrameW = 100, kFrameH = 220;
// The half panel has the frame's width and half its height. The three must change together, or the
// two halves no longer meet in the middle.
constexpr int kW = 100, kH = 110;

// Colours shared by all layers of one figure, so that robe, headwear and held item match.
struct Palette {
  Color robe, robeDark, accent, accentDark, gold, goldDark, goldLight, skin, skinShade, hair, ink;
};

// Red suits wear red with blue accents, and black suits dark grey with red accents. The suit
// indexes the hair table, so it must be 0 to 3.
Palette paletteFor(int suit, int value) {
  Palette p;
  if (isRed(suit)) {
    p.robe = hex(0xD3172F);
    p.robeDark = hex(0x8E0B1D);
    p.accent = hex(0x2F56B0);
    p.accentDark = hex(0x1B326E);
  } else {
    p.robe = hex(0x262833);
    p.robeDark = hex(0x0E0F14);
    p.accent = hex(0xC82B3C);
    p.accentDark = hex(0x7E1420);
  }
  p.gold = hex(0xE0AE3A);
  p.goldDark = hex(0x9A6F18);
  p.goldLight = hex(0xFFE79C);
  p.skin = hex(0xF8D7B8);
  p.skinShade = hex(0xE7B48E);
  // Hair differs by suit so the four kings (queens, jacks) are told apart at a glance.
  static const uint32_t hairs[4] = {0xC98A2E, 0x5A3A22, 0xE0B34E, 0x3B2A20};
  p.hair = hex(hairs[suit]);
  // Comes after the table lookup so that it replaces the colour found there.
  if (value == 13 && suit == kSpades) p.hair = hex(0xB9B4AE);  // an old grey king
  p.ink = hex(0x2A1B14);
  return p;
}

// Lets the figure be designed in its own coordinates: shapes, masks, line widths and paints are
// all carried through the transform. It keeps a reference to the canvas, which must outlive it.
class Half {
 public:
  Half(Canvas& c, Affine t) : c_(c), t_(t) {}

  // A filled shape with the printed card's dark outline.
  void shape(const Path& p, const Paint& paint, float outline = 1.1f) {
    c_.fill(rasterize(p, c_.width(), c_.height(), t_, FillRule::Union), through(paint));
    // The outline is painted over the fill, so the edge stays crisp. Passing 0 leaves it out,
    // which suits details such as pupils and beads that a dark line would swallow.
    if (outline > 0) c_.fill(strokeMask(p, outline * t_.a, c_.width(), c_.height(), t_), solid(hex(0x2A1B14, 0.85f)));
  }
  void line(const Path& p, float width, Color color) {
    // Unlike shape, this paints a bare stroke in one colour with no dark edge.
    c_.fill(strokeMask(p, width * t_.a, c_.width(), c_.height(), t_), solid(color));
  }
  void fill(const Path& p, const Paint& paint) { c_.fill(rasterize(p, c_.width(), c_.height(), t_), through(paint)); }
  // The mask has to be in figure space; it is resampled through the transform here, so shapes can
  // be combined before they are placed.
  void fill(const Mask& m, const Paint& paint) { c_.fill(transformed(m, c_.width(), c_.height(), t_), through(paint)); }

 private:
  // Paints are designed in figure space too.
  Paint through(const Paint& p) const {
    // The inverse is worked out once, not for each pixel. The canvas asks for colours at its own
    // coordinates, and the closure turns these back into figure coordinates, so a gradient from y
    // = 64 to 110 stays fixed to the shape it was designed for.
    const Affine inv = t_.inverse();
    return [p, inv](float x, float y) {
      const Vec q = inv.apply({x, y});
      return p(q.x, q.y);
    };
  }
  Canvas& c_;
  Affine t_;
};

// The x coordinate has no effect, so a shape can be moved sideways without adjusting its shading.
Paint vgrad(Color top, Color bottom, float y0, float y1) {
  return linear({0, y0}, {0, y1}, {{0, top}, {1, bottom}});
}

Paint goldPaint(const Palette& p, float y0, float y1) {
  return linear({0, y0}, {0, y1}, {{0, p.goldLight}, {0.45f, p.gold}, {1, p.goldDark}});
}

// Everything below the neck: robe, pattern, front panel, then the collar for the rank. Values
// other than 13 and 12 get the jack's plain collar.
void drawRobe(Half& h, const Palette& p, int value) {
  Path robe;
  // At the figure's scale of 1.16 about x = 50, the sides at 2 and 98 land near -6 and 106,
  // outside the 100 px panel, so the robe's side outlines are not seen.
  robe.moveTo(2, kH)
      .lineTo(2, 90)
      .cubicTo(6, 74, 26, 66, 38, 64)
      .lineTo(62, 64)
      .cubicTo(74, 66, 94, 74, 98, 90)
      .lineTo(98, kH)
      .close();
  h.shape(robe, vgrad(lighter(p.robe, 0.12f), p.robeDark, 62, kH));
  // Pattern on the robe: small gold lozenges.
  Path lozenges;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Odd rows shift by 8, half the 16 unit pitch, to stagger the pattern. Columns strictly
      // between 36 and 64 are skipped because the front panel covers them: 42 and 58 in even rows,
      // 50 in odd ones.
      const float cx = 10 + static_cast<float>(x) * 16 + (y % 2 ? 8.f : 0.f), cy = 80 + static_cast<float>(y) * 9;
      if (cx > 36 && cx < 64) continue;
      lozenges.polygon({{cx, cy - 3}, {cx + 2.2f, cy}, {cx, cy + 3}, {cx - 2.2f, cy}});
    }
  }
  // Multiplying by the robe's own mask trims lozenges that would hang over the sloping shoulders.
  // Both masks are made in figure space, before the transform is applied.
  Mask loz = rasterize(lozenges, kW, kH);
  loz.multiply(rasterize(robe, kW, kH));
  h.fill(loz, solid(withAlpha(p.gold, 0.9f)));
  // The front panel in the accent colour, edged in gold.
  Path panel;
  panel.polygon({{38, 64}, {62, 64}, {58, kH}, {42, kH}});
  h.shape(panel, vgrad(p.accent, p.accentDark, 64, kH));
  Path stripes;
  // Each stripe starts half a unit further in at both ends, following the taper of the panel. They
  // run from y = 72 to 104.
  for (int i = 0; i < 5; ++i) stripes.moveTo(40 + 0.5f * static_cast<float>(i), 72 + static_cast<float>(i) * 8).lineTo(60 - 0.5f * static_cast<float>(i), 72 + static_cast<float>(i) * 8);
  h.line(stripes, 1.6f, p.gold);
  Path edges;
  edges.moveTo(38, 64).lineTo(42, kH);
  edges.moveTo(62, 64).lineTo(58, kH);
  // Drawn after the stripes so the gold edging finishes the panel's sides.
  h.line(edges, 3, p.gold);
  if (value == 13) {
    // Ermine collar: white fur with black tails.
    Path collar;
    collar.moveTo(12, 76).cubicTo(24, 62, 76, 62, 88, 76).cubicTo(76, 70, 24, 70, 12, 76).close();
    collar.roundRect(26, 60, 48, 10, 5);
    h.shape(collar, solid(hex(0xFBF8F2)), 1);
    Path tails;
    for (int i = 0; i < 5; ++i) tails.ellipse(31 + static_cast<float>(i) * 9.5f, 65, 1.3f, 2.2f);
    h.shape(tails, solid(hex(0x17181F)), 0);
  } else if (value == 12) {
    // Lace collar: a row of scallops.
    Path lace;
    // A radius of 4.2 at a spacing of 7 makes neighbouring circles overlap, so no gaps show
    // between the scallops.
    for (int i = 0; i < 7; ++i) lace.circle(29 + static_cast<float>(i) * 7, 66, 4.2f);
    h.shape(lace, solid(hex(0xFFFDF7)), 0.9f);
    Path beads;
    for (int i = 0; i < 7; ++i) beads.circle(29 + static_cast<float>(i) * 7, 67, 1.2f);
    h.shape(beads, solid(p.gold), 0);
  } else {
    Path collar;
    collar.roundRect(30, 61, 40, 7, 3.5f);
    h.shape(collar, goldPaint(p, 61, 68));
  }
}

// Works from back to front: rear hair, neck, face, features, then beard or fringe. It follows
// drawRobe so that the neck lies over the collar.
void drawHead(Half& h, const Palette& p, int value) {
  const float cx = 50, cy = 40;
  // Hair behind the face.
  if (value == 12) {
    Path back;
    back.moveTo(30, 36).cubicTo(26, 18, 74, 18, 70, 36).cubicTo(74, 56, 80, 70, 74, 84)
        .cubicTo(66, 76, 62, 66, 60, 58).lineTo(40, 58).cubicTo(38, 66, 34, 76, 26, 84)
        .cubicTo(20, 70, 26, 56, 30, 36).close();
    h.shape(back, vgrad(lighter(p.hair, 0.2f), darker(p.hair, 0.25f), 20, 84));
  } else if (value == 13) {
    Path back;
    // The face spans x = 36.5 to 63.5 and is drawn later, so it hides the inner half of these
    // shapes and leaves hair showing at the sides.
    back.ellipse(36, 44, 7, 12);
    back.ellipse(64, 44, 7, 12);
    h.shape(back, solid(p.hair));
  } else {
    Path curls;
    // Three circles on each side, 7 apart with radius 5.5, overlap into a bunch of curls. The face
    // covers their inner halves too.
    for (int i = 0; i < 3; ++i) {
      curls.circle(36, 34 + static_cast<float>(i) * 7, 5.5f);
      curls.circle(64, 34 + static_cast<float>(i) * 7, 5.5f);
    }
    h.shape(curls, solid(p.hair));
  }
  // Neck and face.
  h.shape(Path().rect(44, 52, 12, 12), vgrad(p.skinShade, p.skin, 52, 64), 0.9f);
  // The highlight's centre is moved up and to the left of the face's, which leaves more shade on
  // the lower right.
  h.shape(Path().ellipse(cx, cy, 13.5f, 16.5f),
          radial({cx - 3, cy - 5}, 20, {{0, lighter(p.skin, 0.3f)}, {0.7f, p.skin}, {1, p.skinShade}}));
  // Eyes, brows, nose, mouth and cheeks.
  for (int side = -1; side <= 1; side += 2) {
    const float ex = cx + static_cast<float>(side) * 5.5f;
    h.shape(Path().ellipse(ex, cy - 1, 2.6f, 1.8f), solid(hex(0xFFFFFF)), 0.7f);
    // The 0.3 shift is not mirrored, so both eyes look the same way.
    h.shape(Path().circle(ex + 0.3f, cy - 1, 1.3f), solid(hex(0x2C4A7A)), 0);
    h.line(Path().moveTo(ex - 3, cy - 5.5f).quadTo(ex, cy - 7, ex + 3, cy - 5.2f), 1.1f,
           value == 12 ? darker(p.hair, 0.4f) : darker(p.hair, 0.2f));
    h.fill(Path().circle(cx + static_cast<float>(side) * 8, cy + 6, 3), solid(hex(0xF08C8C, 0.35f)));
  }
  h.line(Path().moveTo(cx, cy).quadTo(cx - 2, cy + 5, cx + 1, cy + 6), 0.9f, hex(0x9A6548));
  if (value == 13) {
    // Beard and moustache.
    Path beard;
    // Starts and ends at x = 36.5 and 63.5, the face's widest points, so no skin shows outside it.
    // The upper curve dips round the mouth area.
    beard.moveTo(36.5f, 42).cubicTo(38, 52, 42, 60, 50, 64).cubicTo(58, 60, 62, 52, 63.5f, 42)
        .cubicTo(60, 50, 56, 52, 50, 52).cubicTo(44, 52, 40, 50, 36.5f, 42).close();
    h.shape(beard, vgrad(p.hair, darker(p.hair, 0.25f), 42, 64));
    Path moustache;
    moustache.moveTo(50, 47).cubicTo(46, 44, 41, 46, 40, 50).cubicTo(44, 48, 47, 49, 50, 49)
        .cubicTo(53, 49, 56, 48, 60, 50).cubicTo(59, 46, 54, 44, 50, 47).close();
    // Slightly darker than the beard beneath it, so that it stands out. The king gets no separate
    // mouth line.
    h.shape(moustache, solid(darker(p.hair, 0.15f)), 0.8f);
  } else {
    h.line(Path().moveTo(cx - 4, cy + 9).quadTo(cx, cy + 12, cx + 4, cy + 9), 1.4f,
           value == 12 ? hex(0xC8283A) : hex(0xA8503C));
  }
  if (value == 12) {
    // Fringe over the forehead.
    Path fringe;
    // Its ends meet the sides of the face, and its top is later covered by the crown.
    fringe.moveTo(36.5f, 36).cubicTo(38, 22, 62, 22, 63.5f, 36).cubicTo(58, 28, 50, 27, 50, 31)
        .cubicTo(46, 27, 40, 29, 36.5f, 36).close();
    h.shape(fringe, solid(p.hair), 0.8f);
  } else if (value == 11) {
    Path fringe;
    fringe.moveTo(37, 34).cubicTo(38, 24, 62, 24, 63, 34).cubicTo(56, 30, 44, 30, 37, 34).close();
    h.shape(fringe, solid(p.hair), 0.8f);
  }
}

// Must follow drawHead, because the crown or cap sits over the top of the hair and forehead.
void drawHeadwear(Half& h, const Palette& p, int value) {
  if (value == 13) {
    Path crown;
    crown.moveTo(34, 25).lineTo(33, 8).lineTo(41.5f, 16).lineTo(50, 3).lineTo(58.5f, 16).lineTo(67, 8)
        .lineTo(66, 25).close();
    h.shape(crown, goldPaint(p, 3, 25));
    // The band overlaps the crown's lower edge and hides the join, and the three jewels are then
    // set on it.
    h.shape(Path().roundRect(32, 21, 36, 7, 2), goldPaint(p, 20, 28));
    h.shape(Path().circle(50, 24.5f, 2.4f), solid(p.accent), 0.6f);
    h.shape(Path().circle(40, 24.5f, 1.8f), solid(p.robe), 0.6f);
    h.shape(Path().circle(60, 24.5f, 1.8f), solid(p.robe), 0.6f);
    // These points repeat the crown's three peaks; move them together with the outline.
    for (Vec tip : {Vec{33, 8}, Vec{50, 3}, Vec{67, 8}}) h.shape(Path().circle(tip.x, tip.y, 2.2f), solid(hex(0xFFFFFF)), 0.6f);
  } else if (value == 12) {
    Path crown;
    crown.moveTo(37, 24).lineTo(37, 15).quadTo(41, 19, 43.5f, 13).quadTo(47, 18, 50, 9)
        .quadTo(53, 18, 56.5f, 13).quadTo(59, 19, 63, 15).lineTo(63, 24).close();
    h.shape(crown, goldPaint(p, 9, 24));
    // Each pearl's centre is one unit above a point of the crown, for example (50, 8) over the
    // peak at (50, 9).
    for (Vec tip : {Vec{37, 14}, Vec{43.5f, 12}, Vec{50, 8}, Vec{56.5f, 12}, Vec{63, 14}}) {
      h.shape(Path().circle(tip.x, tip.y, 1.8f), solid(hex(0xFFFFFF)), 0.5f);
    }
    h.shape(Path().circle(50, 20, 2.2f), solid(p.robe), 0.5f);
  } else {
    // A jack's cap with a feather.
    Path feather;
    feather.moveTo(58, 16).cubicTo(66, 4, 80, 2, 88, 8).cubicTo(80, 10, 70, 14, 60, 20).close();
    // The feather is painted before the cap, which then covers its lower end so that it seems
    // tucked in.
    h.shape(feather, vgrad(hex(0xFFFFFF), p.accent, 4, 20), 0.9f);
    Path cap;
    cap.moveTo(32, 26).cubicTo(30, 12, 70, 8, 68, 26).close();
    h.shape(cap, vgrad(lighter(p.robe, 0.15f), p.robeDark, 10, 26));
    h.shape(Path().roundRect(33, 23, 34, 5, 2.5f), goldPaint(p, 23, 28));
  }
}

// Called between the robe and the head, so the item lies in front of the clothes but behind hair
// and face. The king's item is on the right, the others' on the left.
void drawHeldItem(Half& h, const Palette& p, int value) {
  if (value == 13) {
    // A sword held upright at the right.
    Path blade;
    blade.polygon({{85, 22}, {88, 16}, {91, 22}, {91, 100}, {85, 100}});
    // The gradient runs across the blade from x = 85 to 91, light to dark, which gives it a
    // rounded metal look.
    h.shape(blade, linear({85, 0}, {91, 0}, {{0, hex(0xF4F6FA)}, {0.5f, hex(0xC3C8D2)}, {1, hex(0x8A909C)}}), 0.9f);
    h.shape(Path().roundRect(77, 98, 22, 4.5f, 2), goldPaint(p, 98, 103));
    h.shape(Path().roundRect(86, 102, 4, 8, 1), solid(p.robeDark), 0.8f);
  } else if (value == 12) {
    // A rose held at the left.
    h.line(Path().moveTo(18, kH).cubicTo(16, 96, 20, 84, 18, 72), 2, hex(0x3C7A3A));
    Path leaf;
    leaf.ellipse(0, 0, 2.5f, 6);
    // The leaf is built at the origin, then turned and moved onto the stem while being appended,
    // so fill and outline both use the final position.
    h.shape(Path().append(leaf, Affine::translate(22, 90) * Affine::rotate(0.9f)), solid(hex(0x4C9A46)), 0.7f);
    h.shape(Path().circle(18, 68, 7), radial({16, 66}, 8, {{0, lighter(p.accent, 0.3f)}, {1, p.accentDark}}));
    h.line(Path().moveTo(14, 67).quadTo(18, 62, 22, 67).quadTo(18, 72, 15, 68), 1, hex(0x000000, 0.35f));
  } else {
    // A halberd at the left.
    h.shape(Path().roundRect(14, 14, 4, 96, 2), vgrad(hex(0xB0793E), hex(0x6E4520), 14, 110), 0.8f);
    Path axe;
    axe.moveTo(18, 18).cubicTo(28, 18, 32, 26, 30, 34).cubicTo(26, 30, 22, 30, 18, 30).close();
    axe.polygon({{16, 4}, {18.5f, 14}, {13.5f, 14}});
    h.shape(axe, linear({14, 0}, {32, 0}, {{0, hex(0xEEF1F6)}, {1, hex(0x8A909C)}}), 0.9f);
  }
}

}  // namespace

// The value should be 11, 12 or 13. The card is expected to have its blank face already, since the
// panel is painted straight onto it.
void drawCourt(Canvas& card, int suit, int value) {
  const Palette p = paletteFor(suit, value);
  const int fw = static_cast<int>(kFrameW), fh = static_cast<int>(kFrameH);
  Canvas half(kW, kH);
  // An opaque cream ground, so the finished panel hides the card's own shading.
  half.fill(Path().rect(0, 0, kW, kH), vgrad(hex(0xFFFBF1), hex(0xF6EBD3), 0, kH));
  // The figure is designed on a 100 x 110 grid and drawn a little larger, so
  // the head fills the panel and the robe runs off its sides.
  Half h(half, Affine::translate(50, -3) * Affine::scale(1.16f) * Affine::translate(-50, 0));
  // Order matters here: the held item covers the robe, the head covers the item and collar, and
  // the headwear covers the hair.
  drawRobe(h, p, value);
  drawHeldItem(h, p, value);
  drawHead(h, p, value);
  drawHeadwear(h, p, value);
  // The suit's small pip in the panel's corner, as printed on real court cards.
  drawPip(half, suit, 10, 12, 6.5f);

  Canvas panel(fw, fh);
  // The identity transform puts the half in the top 110 rows.
  panel.draw(half, {});
  // Turning about (50, 110), the middle of the panel, sends the point (10, 12) to (90, 208), so
  // the second copy fills the lower half, pip included.
  panel.draw(half, Affine::rotateAbout(kPi, fw / 2.f, fh / 2.f));
  // A 1.6 px gold bar over y = 110 hides the seam between the halves.
  panel.fill(Path().rect(0, fh / 2.f - 0.8f, fw, 1.6f), solid(p.gold));
  Mask inside = rasterize(Path().roundRect(0, 0, fw, fh, 4), fw, fh);
  // Clipping before the panel is placed lets the card's paper show at the rounded corners.
  panel.clip(inside);
  card.draw(panel, Affine::translate(kFrameX, kFrameY));
  const Path frame = Path().roundRect(kFrameX, kFrameY, kFrameW, kFrameH, 4);
  // Drawn on the card with the same rectangle and radius as the clip, so the coloured line covers
  // the panel's cut edge.
  card.fill(strokeMask(frame, 1.6f, card.width(), card.height()), solid(suitColor(suit)));
  card.fill(strokeMask(Path().roundRect(kFrameX + 2.5f, kFrameY + 2.5f, kFrameW - 5, kFrameH - 5, 3), 0.9f,
                       card.width(), card.height()),
            solid(p.gold));
}

}  // namespace assets
