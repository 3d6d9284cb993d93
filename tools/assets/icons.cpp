// Interface icons (96 x 96, white with a soft shadow, so a tint colours them)
// and the game icon (512 x 512).
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/style.h"
#include "tools/assets/suits.h"

namespace assets {

namespace {

// Builds each interface icon as a 96 x 96 coverage mask by adding and cutting shapes in turn, then
// paints the finished mask white over a dark shadow. The game icon is layered separately at 512 x
// 512 from felt, light rays, three card faces and a gold frame. One table of names drives both the
// icon jobs and the preview sheet, and each name selects a branch that draws it. Registering jobs
// paints nothing; drawing and writing happen when a job is called with its context.
constexpr int kS = 96;
constexpr float kPi = std::numbers::pi_v<float>;

// An icon is a coverage mask; the shapes are built by these helpers.
struct Glyph {
  // Calls take effect in order: a cut removes only what is already in the mask, and a later fill
  // can cover the hole again.
  Mask m{kS, kS};
  void fill(const Path& p, FillRule r = FillRule::NonZero) { m.unite(rasterize(p, kS, kS, {}, r)); }
  void stroke(const Path& p, float w) { m.unite(strokeMask(p, w, kS, kS)); }
  void cut(const Path& p) { m.subtract(rasterize(p, kS, kS, {}, FillRule::Union)); }
  void cutStroke(const Path& p, float w) { m.subtract(strokeMask(p, w, kS, kS)); }
};

// Angles are in radians from straight up and grow clockwise on screen: 0 gives (cx, cy - r), pi/2
// gives (cx + r, cy). The result is an open line of 24 segments, meant for stroking.
Path arc(float cx, float cy, float r, float a0, float a1) {
  Path p;
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
    const float x = cx + r * std::sin(a), y = cy - r * std::cos(a);
    if (i == 0) p.moveTo(x, y); else p.lineTo(x, y);
  }
  return p;
}

void speaker(Glyph& g) {
  g.fill(Path().polygon({{14, 38}, {30, 38}, {50, 20}, {50, 76}, {30, 58}, {14, 58}}));
}

Glyph icon(const std::string& name) {
  Glyph g;
  const float c = kS / 2.f;
  if (name == "settings") {
    Path gear;
    const int teeth = 8;
    std::vector<Vec> pts;
    for (int i = 0; i < teeth * 4; ++i) {
      // The 32 points are 11.25 degrees apart, four to a tooth: two at radius 40, then two at 31.
      // The half-step offset puts points 0 and 1 at about -5.6 and +5.6 degrees, so the first
      // tooth is centred straight up.
      const float a = 2 * kPi * (static_cast<float>(i) - 0.5f) / (teeth * 4);
      const float r = (i % 4 == 0 || i % 4 == 1) ? 40.f : 31.f;
      pts.push_back({c + r * std::sin(a), c - r * std::cos(a)});
    }
    gear.polygon(pts);
    g.fill(gear);
    g.cut(Path().circle(c, c, 13));
  } else if (name == "sound_on" || name == "sound_off") {
    speaker(g);
    if (name == "sound_on") {
      // Both waves run from roughly 43 to 138 degrees, nearly symmetric about pi/2, so they open
      // to the right of the speaker.
      g.stroke(arc(52, 48, 14, 0.75f, 2.4f), 6);
      g.stroke(arc(52, 48, 27, 0.7f, 2.45f), 6);
    } else {
      g.stroke(Path().moveTo(60, 34).lineTo(84, 62), 7);
      g.stroke(Path().moveTo(84, 34).lineTo(60, 62), 7);
    }
  } else if (name == "vibrate_on" || name == "vibrate_off") {
    g.fill(Path().roundRect(32, 14, 32, 68, 8));
    g.cut(Path().roundRect(37, 22, 22, 48, 3));
    g.fill(Path().circle(48, 76, 3));
    if (name == "vibrate_on") {
      for (int s = -1; s <= 1; s += 2) {
        const float x = c + static_cast<float>(s) * 26;
        // Multiplying by s mirrors the zigzag: the right one swings between x 74 and 78, the left
        // one between 22 and 18, each bulging away from the phone.
        g.stroke(Path().moveTo(x, 30).lineTo(x + s * 4.f, 38).lineTo(x, 46).lineTo(x + s * 4.f, 54).lineTo(x, 62), 4.5f);
      }
    } else {
      // The wide cut must come before the slash. Widths 14 and 7 leave a clear gap of 3.5 on each
      // side of the line; in the other order the cut would erase the slash.
      g.cutStroke(Path().moveTo(14, 14).lineTo(82, 82), 14);
      g.stroke(Path().moveTo(18, 18).lineTo(78, 78), 7);
    }
  } else if (name == "share") {
    for (Vec p : {Vec{68, 22}, Vec{28, 48}, Vec{68, 74}}) g.fill(Path().circle(p.x, p.y, 12));
    g.stroke(Path().moveTo(68, 22).lineTo(28, 48).lineTo(68, 74), 6);
  } else if (name == "star") {
    // The centre sits at 50 because the lowest tips reach only 42 * cos(36 degrees), about 34,
    // below it while the top tip rises 42. The ink then spans about 8 to 84.
    g.fill(Path().star(c, 50, 42, 18, 5));
  } else if (name == "exit") {
    g.fill(Path().roundRect(16, 12, 42, 72, 5));
    g.cut(Path().roundRect(23, 19, 28, 58, 2));
    // The door leaf goes back into the opening just cut. It stops at x 46 while the opening runs
    // to 51, which leaves a gap beside the frame.
    g.fill(Path().polygon({{23, 19}, {46, 26}, {46, 84}, {23, 77}}));
    g.stroke(Path().moveTo(56, 48).lineTo(84, 48), 7);
    g.fill(Path().polygon({{86, 48}, {70, 34}, {70, 62}}));
  } else if (name == "shop") {
    g.stroke(Path().moveTo(8, 18).lineTo(20, 18).lineTo(30, 62).lineTo(76, 62), 6);
    g.fill(Path().polygon({{22, 26}, {86, 26}, {78, 54}, {28, 54}}));
    g.fill(Path().circle(36, 76, 7).circle(70, 76, 7));
  } else if (name == "history") {
    g.stroke(Path().circle(c, c, 34), 7);
    g.stroke(Path().moveTo(c, 26).lineTo(c, c).lineTo(64, 58), 7);
  } else if (name == "cards") {
    g.fill(Path().roundRect(16, 20, 40, 56, 6), FillRule::Union);
    // Clears a band around the front card before that card is filled. On its left the band starts
    // at x 32 and the card at 38, so 6 px of space separate it from the card behind.
    g.cutStroke(Path().roundRect(36, 14, 44, 62, 7), 8);
    g.fill(Path().roundRect(38, 16, 40, 58, 6));
    g.cut(Path().append(suitPath(kSpades), Affine::translate(58, 45) * Affine::scale(11)));
  } else if (name == "menu") {
    for (int i = 0; i < 3; ++i) g.fill(Path().roundRect(16, 22 + static_cast<float>(i) * 22, 64, 9, 4.5f));
  } else if (name == "back") {
    g.stroke(Path().moveTo(56, 18).lineTo(26, 48).lineTo(56, 78), 11);
  } else if (name == "close") {
    g.stroke(Path().moveTo(24, 24).lineTo(72, 72), 11);
    g.stroke(Path().moveTo(72, 24).lineTo(24, 72), 11);
  } else if (name == "info" || name == "help") {
    g.fill(Path().circle(c, c, 40));
    if (name == "info") {
      g.cut(Path().circle(c, 28, 6));
      g.cut(Path().roundRect(42, 40, 12, 34, 4));
    } else {
      g.cutStroke(Path().moveTo(36, 38).cubicTo(36, 22, 60, 22, 60, 36).cubicTo(60, 48, 48, 46, 48, 58), 9);
      g.cut(Path().circle(48, 72, 5.5f));
    }
  } else if (name == "trophy") {
    g.fill(Path().moveTo(26, 14).lineTo(70, 14).lineTo(70, 36).cubicTo(70, 52, 60, 60, 48, 60)
               .cubicTo(36, 60, 26, 52, 26, 36).close());
    g.stroke(Path().moveTo(26, 20).cubicTo(10, 20, 12, 44, 28, 46), 5);
    g.stroke(Path().moveTo(70, 20).cubicTo(86, 20, 84, 44, 68, 46), 5);
    g.fill(Path().rect(43, 58, 10, 14));
    g.fill(Path().roundRect(28, 70, 40, 12, 3));
  } else if (name == "chips") {
    for (int i = 0; i < 4; ++i) {
      // Stacks from the bottom up, at y 70, 57, 44 and 31. Each chip first cuts a slightly larger
      // ellipse out of the one below; the cut ends at y + 12 and the chip at y + 10, so a 2 px
      // line shows along its front edge.
      const float y = 70 - static_cast<float>(i) * 13;
      g.cut(Path().ellipse(c, y + 1, 32, 11));
      g.fill(Path().ellipse(c, y, 30, 10));
    }
  } else if (name == "coin") {
    g.fill(Path().circle(c, c, 38));
    g.cutStroke(Path().circle(c, c, 29), 4);
    g.cut(Path().append(suitPath(kSpades), Affine::translate(c, c) * Affine::scale(15)));
  } else if (name == "games") {
    // Four app tiles, the first a card.
    for (int i = 0; i < 4; ++i) {
      // The integer division i / 2 picks the row and i % 2 the column, so tiles start at 14 or 52
      // with 8 px between them. The spade cut below is centred on the first tile, at 14 + 15 = 29.
      const float x = 14 + static_cast<float>(i % 2) * 38, y = 14 + static_cast<float>(i / 2) * 38;
      g.fill(Path().roundRect(x, y, 30, 30, 8));
    }
    g.cut(Path().append(suitPath(kSpades), Affine::translate(29, 29) * Affine::scale(8)));
  } else if (name == "robot") {
    // A robot's head: antenna, square face, two eyes and a grille mouth.
    g.stroke(Path().moveTo(c, 10).lineTo(c, 24), 5);
    g.fill(Path().circle(c, 10, 6));
    g.fill(Path().roundRect(18, 24, 60, 52, 12));
    g.cut(Path().circle(36, 44, 7).circle(60, 44, 7));
    g.cut(Path().roundRect(32, 60, 32, 7, 3));
    g.fill(Path().roundRect(8, 38, 8, 22, 3).roundRect(80, 38, 8, 22, 3));
  } else if (name == "hint") {
    // A light bulb.
    g.fill(Path().circle(c, 38, 26));
    g.fill(Path().polygon({{34, 52}, {62, 52}, {58, 68}, {38, 68}}));
    g.fill(Path().roundRect(36, 71, 24, 6, 3).roundRect(38, 80, 20, 6, 3));
    g.cutStroke(Path().moveTo(40, 40).cubicTo(40, 30, 48, 26, 52, 30), 4);
  } else if (name == "speed") {
    // Fast forward: two arrowheads.
    g.fill(Path().polygon({{12, 22}, {48, c}, {12, 74}}));
    g.fill(Path().polygon({{46, 22}, {84, c}, {46, 74}}));
  } else if (name == "stats") {
    // A bar chart on its baseline.
    g.fill(Path().roundRect(14, 50, 16, 30, 3).roundRect(40, 30, 16, 50, 3).roundRect(66, 14, 16, 66, 3));
    g.stroke(Path().moveTo(8, 86).lineTo(88, 86), 5);
  } else if (name == "play") {
    g.fill(Path().polygon({{30, 16}, {80, c}, {30, 80}}));
  } else if (name == "pause") {
    g.fill(Path().roundRect(22, 18, 18, 60, 4).roundRect(56, 18, 18, 60, 4));
  } else if (name == "step_next" || name == "step_back") {
    // A triangle against a bar, pointing the way it steps.
    const bool next = name == "step_next";
    // The two directions mirror each other about x 48: base 20 becomes 76, tip 66 becomes 30, and
    // the bar spanning 66 to 80 becomes 16 to 30. The tip touches the bar either way.
    const float tip = next ? 66 : 30, base = next ? 20 : 76;
    g.fill(Path().polygon({{base, 18}, {tip, c}, {base, 78}}));
    g.fill(Path().roundRect(next ? 66 : 16, 18, 14, 60, 3));
  } else if (name == "plus") {
    g.stroke(Path().moveTo(c, 18).lineTo(c, 78), 14);
    g.stroke(Path().moveTo(18, c).lineTo(78, c), 14);
  }
  // A name that matches no branch arrives here with nothing drawn and no error, so every new name
  // in kIcons needs a branch above.
  return g;
}

Canvas drawIcon(const std::string& name) {
  Canvas c(kS, kS);
  const Glyph g = icon(name);
  // The shadow goes down first so the white shape composites over it; only the part that spreads
  // or shifts past the shape stays visible.
  c.shadow(g.m, hex(0x000000, 0.45f), 4, {0, 3});
  c.fill(g.m, solid(hex(0xFFFFFF)));
  return c;
}

// Each entry is at once the key that icon() compares, part of the job name and part of the PNG's
// file name, so renaming one means changing its branch too.
const char* const kIcons[] = {"settings", "sound_on", "sound_off", "vibrate_on", "vibrate_off", "share",
                              "star",     "exit",     "shop",      "history",    "cards",       "menu",
                              "back",     "close",    "info",      "help",       "trophy",      "chips",
                              "coin",     "plus",     "games",     "robot",      "hint",
                              "speed",    "stats",    "play",      "pause",      "step_next",   "step_back"};

// Paints from back to front, so the order of the steps decides what covers what. The context is
// needed for the card faces.
Canvas drawGameIcon(Context& ctx) {
  const int s = 512;
  Canvas c(s, s);
  const Path tile = Path().roundRect(0, 0, s, s, 96);
  const Mask tileMask = rasterize(tile, s, s);
  c.fill(tileMask, felt({256, 220}, 330, 330, 77));
  // Darkens the rim: the black starts 180 px from the centre (0.5 * 360) and reaches half opacity
  // at 360, about where the square's corners lie (362).
  c.fill(tileMask, radial({256, 256}, 360, {{0.5f, hex(0x000000, 0)}, {1, hex(0x000000, 0.5f)}}));
  // Sun-burst behind the fan.
  Path rays;
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * kPi / 8;
    // Each ray is a triangle about 10 degrees wide, one every 22.5 degrees. At 400 px it reaches
    // past the farthest corner, so the tile mask has to trim it.
    rays.polygon({{256, 250}, {256 + 400 * std::cos(a - 0.09f), 250 + 400 * std::sin(a - 0.09f)},
                  {256 + 400 * std::cos(a + 0.09f), 250 + 400 * std::sin(a + 0.09f)}});
  }
  Mask r = rasterize(rays, s, s);
  r.multiply(tileMask);
  c.fill(r, radial({256, 250}, 300, {{0, hex(0xFFF2B0, 0.22f)}, {1, hex(0xFFF2B0, 0)}}));
  // Pairs of suit and value. The upright ace comes last and therefore lies on top of the tilted
  // king and queen.
  const int fan[3][2] = {{2, 13}, {0, 12}, {3, 14}};
  const float angles[3] = {-0.36f, 0.36f, 0};
  for (int k = 0; k < 3; ++k) {
    const Canvas face = cardFace(ctx, fan[k][0], fan[k][1]);
    // Read from right to left: the point 30 px below the middle of the card's bottom edge becomes
    // the origin, the card is enlarged and turned about it, and that pivot lands at (256, 440).
    // Sharing one pivot is what spreads the cards as a fan.
    const Affine place = Affine::translate(256, 440) * Affine::rotate(angles[k]) * Affine::scale(1.12f) *
                         Affine::translate(-kCardW / 2.f, -kCardH - 30.f);
    // Shadow and card are drawn together in each pass, so a card also shades those already beneath
    // it. The offset is applied after the transform, so all shadows fall the same way whatever the
    // tilt.
    c.shadow(transformed(face.alpha(), s, s, place), hex(0x000000, 0.5f), 16, {6, 12});
    c.draw(face, place);
  }
  // The stroke is centred 8 px in, so the gold covers 1 to 15 px from the edge, and radius 88 (96
  // - 8) keeps it parallel to the tile's corner. The dark line that follows covers 16 to 18.
  c.fill(strokeMask(Path().roundRect(8, 8, s - 16, s - 16, 88), 14, s, s), gold(0, s));
  c.fill(strokeMask(Path().roundRect(17, 17, s - 34, s - 34, 80), 2, s, s), solid(hex(0x5A3A0A, 0.8f)));
  // Clipping comes last so that nothing painted above is left outside the rounded corners.
  c.clip(tileMask);
  return c;
}

}  // namespace

void addIconJobs(std::vector<Job>& jobs) {
  for (const char* n : kIcons) {
    const std::string name = n;
    // The job outlives this loop, so it captures its own copy of the name.
    jobs.push_back({"ui/icon_" + name, [name](Context& ctx) {
                      writePng(ctx.out / "ui" / ("icon_" + name + ".png"), drawIcon(name));
                    }});
  }
  jobs.push_back({"ui/icon", [](Context& ctx) {
                    // The game icon, and the sizes a desktop's menu wants
                    // (icons/hicolor/NxN/apps/thola.png), each half the last:
                    // bilinear at exactly half is the average of 2 x 2 pixels.
                    Canvas icon = drawGameIcon(ctx);
                    writePng(ctx.out / "ui" / "icon.png", icon);
                    // Writes 512, 256, 128, 64, 32 and 16. The first pass saves the full icon
                    // unchanged; each later one shrinks the previous result, so the passes must
                    // run in this order.
                    for (int size = icon.width(); size >= 16; size /= 2) {
                      if (size != icon.width()) {
                        Canvas half(size, size);
                        half.draw(icon, Affine::scale(0.5f, 0.5f));
                        icon = std::move(half);
                      }
                      const std::string dir = std::to_string(size) + "x" + std::to_string(size);
                      writePng(ctx.out / "icons" / "hicolor" / dir / "apps" / "thola.png", icon);
                    }
                  }});
  jobs.push_back({"preview/icons", [](Context& ctx) {
                    const int n = static_cast<int>(std::size(kIcons));
                    // Each icon is shown at 48 px in a 56 px cell with an 8 px margin, in two rows
                    // at y 8 and 64. The width follows the table's length, so new icons need no
                    // change here.
                    Canvas sheet(n * 56 + 8, 2 * 56 + 8);
                    sheet.fill(everything(sheet), solid(hex(0x17563A)));
                    for (int i = 0; i < n; ++i) {
                      // Draws the icon afresh instead of reading its PNG, so this job doesn't
                      // depend on the icon jobs having run.
                      const Canvas ic = drawIcon(kIcons[i]);
                      sheet.draw(ic, Affine::translate(8 + i * 56.f, 8) * Affine::scale(0.5f));
                      sheet.draw(ic, Affine::translate(8 + i * 56.f, 64) * Affine::scale(0.5f));
                    }
                    writePng(ctx.out / "preview_icons.png", sheet);
                  }});
}

}  // namespace assets
