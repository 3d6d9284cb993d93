// Interface pieces: panels and popup frames (9-slice), pill buttons, round
// buttons, progress bar, slider, toggles, page dots, stars, spinner, confetti.
// Everything is drawn at twice its display size; data/ASSETS.md lists sizes
// and 9-slice borders.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/style.h"

namespace assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void save(Context& ctx, const std::string& name, const Canvas& c) { writePng(ctx.out / "ui" / (name + ".png"), c); }

Canvas panel() {
  const int s = 128;
  Canvas c(s, s);
  const Path body = Path().roundRect(6, 6, s - 12, s - 12, 24);
  c.shadow(body, hex(0x000000, 0.5f), 6, {0, 3});
  c.fill(body, linear({0, 6}, {0, s - 6.f}, {{0, hex(0x12261E, 0.92f)}, {1, hex(0x08130F, 0.92f)}}));
  // The 3-pixel line is centred 1.5 pixels inside the body, so its outer edge meets the body's at
  // 6; the radius shrinks by the same 1.5, from 24 to 22.5.
  c.fill(strokeMask(Path().roundRect(7.5f, 7.5f, s - 15, s - 15, 22.5f), 3, s, s), gold(6, s - 6.f));
  c.fill(strokeMask(Path().roundRect(12, 12, s - 24, s - 24, 18), 1, s, s), solid(hex(0xFFFFFF, 0.08f)));
  return c;
}

// Works from the outside in, each fill covering the middle of the one before: the gold plate
// starts at 8, the brown one at 18 and the green body at 21. What stays visible is a gold band 10
// pixels wide and a brown line of 3, so the order of the fills matters.
Canvas popupFrame() {
  const int s = 192;
  Canvas c(s, s);
  const Path outer = Path().roundRect(8, 8, s - 16, s - 16, 34);
  c.shadow(outer, hex(0x000000, 0.6f), 10, {0, 6});
  c.fill(outer, gold(8, s - 8.f));
  c.fill(strokeMask(Path().roundRect(9, 9, s - 18, s - 18, 33), 1.5f, s, s), solid(hex(0xFFF8D8, 0.8f)));
  const Path inner = Path().roundRect(18, 18, s - 36, s - 36, 26);
  c.fill(inner, solid(hex(0x5A3A0A)));
  const Path body = Path().roundRect(21, 21, s - 42, s - 42, 23);
  // Rasterized once, because both the fill and the inner shadow need the same coverage.
  const Mask bodyMask = rasterize(body, s, s);
  c.fill(bodyMask, linear({0, 21}, {0, s - 21.f}, {{0, hex(0x1F6E46)}, {0.5f, hex(0x17563A)}, {1, hex(0x0E3B27)}}));
  innerShadow(c, bodyMask, 8, hex(0x000000, 0.45f), {0, 3});
  // Columns 44 to 147 are alike within one step of rounding: the game
  // stretches the middle between the 44-pixel ends, so 16 of them will do.
  return c.withoutMiddle(52, 52);
}

Canvas titleRibbon() {
  const int w = 256, h = 80;
  Canvas c(w, h);
  const Path band = Path().roundRect(4, 8, w - 8, h - 20, 18);
  c.shadow(band, hex(0x000000, 0.5f), 5, {0, 4});
  c.fill(band, linear({0, 8}, {0, h - 12.f}, {{0, hex(0xE8443C)}, {1, hex(0x9E1A1E)}}));
  c.fill(strokeMask(Path().roundRect(5.5f, 9.5f, w - 11, h - 23, 16.5f), 3, w, h), gold(8, h - 12.f));
  c.fill(Path().roundRect(12, 14, w - 24, 16, 8), solid(hex(0xFFFFFF, 0.12f)));
  // Its columns from 27 to 228 are all alike: the game stretches the middle
  // between its 28-pixel ends, so 16 of them show the same as 200.
  return c.withoutMiddle(28 + 8, 8 + 28);
}

// Colours are 0xRRGGBB. The face runs from `top` to `bottom`, `rim` is the darker edge around or
// under it, and `shine` tints the outline that pillButton draws.
struct ButtonColors {
  const char* name;
  uint32_t top, bottom, rim, shine;
};

// Each entry yields two pictures, a pill and a round button, and its name becomes part of both
// file names.
constexpr ButtonColors kButtons[] = {
    {"green", 0x4CD36A, 0x179142, 0x0B5A27, 0xC8FFD2},
    {"gold", 0xFFD45A, 0xE88A12, 0x8E4A06, 0xFFF4C4},
    {"blue", 0x4CB4FF, 0x1A64D6, 0x0C3478, 0xD2ECFF},
    {"red", 0xFF6A5C, 0xCC1F2C, 0x701018, 0xFFD6D0},
    {"grey", 0xB9C0C8, 0x6E7781, 0x3A4048, 0xF2F5F8},
};

Canvas pillButton(const ButtonColors& b) {
  const int w = 240, h = 96;
  Canvas c(w, h);
  const Path base = stadium(6, 10, w - 12, h - 16);
  c.shadow(base, hex(0x000000, 0.45f), 6, {0, 4});
  c.fill(base, solid(hex(b.rim)));  // the darker lip under the face
  // The base spans y 10 to 90 and the face 6 to 84, so 6 pixels of the rim colour show below the
  // face and none above it.
  const Path face = stadium(6, 6, w - 12, h - 18);
  c.fill(face, linear({0, 6}, {0, h - 12.f}, {{0, hex(b.top)}, {1, hex(b.bottom)}}));
  c.fill(strokeMask(stadium(7.5f, 7.5f, w - 15, h - 21), 2.5f, w, h), solid(hex(b.shine, 0.55f)));
  // The gloss covers 0.42 of the face's height: 78 * 0.42 is about 33 pixels, from y 11 to 44. The
  // gradient below repeats that span, so change both together.
  const Path gloss = stadium(18, 11, w - 36, (h - 18) * 0.42f);
  c.fill(gloss, linear({0, 11}, {0, 11 + (h - 18) * 0.42f}, {{0, hex(0xFFFFFF, 0.45f)}, {1, hex(0xFFFFFF, 0.05f)}}));
  // Columns 46 to 193 are alike within one step of rounding: the game
  // stretches the middle between the 46-pixel ends, so 16 of them will do.
  return c.withoutMiddle(54, 54);
}

Canvas roundButton(const ButtonColors& b) {
  const int s = 128;
  Canvas c(s, s);
  const float cx = s / 2.f;
  c.shadow(Path().circle(cx, cx + 2, 56), hex(0x000000, 0.5f), 6, {0, 4});
  c.fill(Path().circle(cx, cx, 58), gold(4, 120));
  c.fill(Path().circle(cx, cx, 51), solid(hex(b.rim)));
  // The face sits one pixel above the rim disc's centre and is 2 pixels smaller in radius. The rim
  // therefore shows for 1 pixel at the top (13 to 14) and 3 at the bottom (112 to 115), which
  // gives the button its thickness.
  c.fill(Path().circle(cx, cx - 1, 49), radial({cx, 36}, 70, {{0, hex(b.top)}, {1, hex(b.bottom)}}));
  // The gradient ends fully transparent at y = 60, the ellipse's lowest point, so the highlight
  // has no visible lower edge.
  c.fill(Path().ellipse(cx, 40, 34, 20), linear({0, 20}, {0, 60}, {{0, hex(0xFFFFFF, 0.45f)}, {1, hex(0xFFFFFF, 0)}}));
  return c;
}

Canvas progressFrame() {
  const int w = 256, h = 48;
  Canvas c(w, h);
  const Path body = stadium(2, 2, w - 4, h - 4);
  c.fill(body, solid(hex(0x061A12, 0.9f)));
  innerShadow(c, rasterize(body, w, h), 5, hex(0x000000, 0.7f), {0, 2});
  // Drawn after the inner shadow, so the shadow does not darken the gold.
  c.fill(strokeMask(stadium(3, 3, w - 6, h - 6), 2.5f, w, h), gold(2, h - 2.f));
  return c;
}

Canvas progressFill() {
  const int w = 256, h = 48;
  Canvas c(w, h);
  // The canvas size matches progressFrame's, so the two line up when overlaid. The fill starts at
  // 6, clear of the frame's gold line, which ends at 3 + 1.25 = 4.25.
  const Path body = stadium(6, 6, w - 12, h - 12);
  c.fill(body, linear({0, 6}, {0, h - 6.f}, {{0, hex(0xB6F46A)}, {0.5f, hex(0x4CC43A)}, {1, hex(0x1F8A2A)}}));
  c.fill(stadium(12, 9, w - 24, 10), solid(hex(0xFFFFFF, 0.35f)));
  return c;
}

Canvas sliderTrack() {
  const int w = 256, h = 32;
  Canvas c(w, h);
  const Path body = stadium(2, 6, w - 4, h - 12);
  c.fill(body, solid(hex(0x0A1E16)));
  innerShadow(c, rasterize(body, w, h), 4, hex(0x000000, 0.8f), {0, 2});
  c.fill(strokeMask(stadium(2.5f, 6.5f, w - 5, h - 13), 1.5f, w, h), solid(hex(0xE9C15A, 0.7f)));
  return c;
}

Canvas sliderFill() {
  const int w = 256, h = 32;
  Canvas c(w, h);
  // Sits 2 pixels inside sliderTrack's groove on every side: y 8 to 24 within 6 to 26.
  c.fill(stadium(4, 8, w - 8, h - 16), linear({0, 8}, {0, h - 8.f}, {{0, hex(0xFFE38C)}, {1, hex(0xD99A1E)}}));
  return c;
}

Canvas sliderKnob() {
  const int s = 64;
  Canvas c(s, s);
  c.shadow(Path().circle(32, 33, 24), hex(0x000000, 0.55f), 5, {0, 3});
  c.fill(Path().circle(32, 32, 25), gold(7, 57));
  c.fill(Path().circle(32, 32, 18), radial({28, 26}, 24, {{0, hex(0xFFFFFF)}, {1, hex(0xD8DCE2)}}));
  return c;
}

Canvas toggle(bool on) {
  const int w = 128, h = 64;
  Canvas c(w, h);
  const Path track = stadium(4, 8, w - 8, h - 16);
  c.fill(track, on ? linear({0, 8}, {0, h - 8.f}, {{0, hex(0x3CCB63)}, {1, hex(0x1B8E3E)}})
                   : linear({0, 8}, {0, h - 8.f}, {{0, hex(0x59616B)}, {1, hex(0x3A4048)}}));
  innerShadow(c, rasterize(track, w, h), 5, hex(0x000000, 0.5f), {0, 2});
  // The two knob positions mirror each other about the middle of the canvas, 32 and 96. With a
  // radius of 25 the knob overhangs the track by a pixel above and below.
  const float kx = on ? w - 32.f : 32.f;
  c.shadow(Path().circle(kx, 33, 24), hex(0x000000, 0.5f), 4, {0, 2});
  c.fill(Path().circle(kx, 32, 25), radial({kx - 6, 24}, 34, {{0, hex(0xFFFFFF)}, {1, hex(0xD5DAE0)}}));
  return c;
}

Canvas checkBox(bool checked) {
  const int s = 64;
  Canvas c(s, s);
  const Path box = Path().roundRect(6, 6, 52, 52, 12);
  c.fill(box, solid(hex(0x0A1E16)));
  c.fill(strokeMask(Path().roundRect(7.5f, 7.5f, 49, 49, 10.5f), 3, s, s), gold(6, 58));
  if (checked) {
    const Path tick = Path().moveTo(17, 33).lineTo(28, 44).lineTo(48, 20);
    // The dark stroke is 3 pixels wider than the green one drawn over it, leaving a 1.5-pixel
    // border on each side of the tick.
    c.fill(strokeMask(tick, 10, s, s), solid(hex(0x000000, 0.35f)));
    c.fill(strokeMask(tick, 7, s, s), linear({0, 20}, {0, 44}, {{0, hex(0x9CF07A)}, {1, hex(0x2FB04A)}}));
  }
  return c;
}

Canvas checkMark() {
  const int s = 64;
  Canvas c(s, s);
  const Path tick = Path().moveTo(12, 34).lineTo(26, 48).lineTo(52, 16);
  c.shadow(strokeMask(tick, 10, s, s), hex(0x000000, 0.4f), 3, {0, 2});
  c.fill(strokeMask(tick, 9, s, s), linear({0, 16}, {0, 48}, {{0, hex(0x9CF07A)}, {1, hex(0x2FB04A)}}));
  return c;
}

// Both states are centred on the same point of equal canvases, so switching between them does not
// move the dot although the lit one is larger.
Canvas pageDot(bool on) {
  const int s = 32;
  Canvas c(s, s);
  if (on) {
    c.fill(Path().circle(16, 16, 11), radial({13, 12}, 14, {{0, hex(0xFFF3B8)}, {1, hex(0xD99A1E)}}));
  } else {
    c.fill(Path().circle(16, 16, 9), solid(hex(0xFFFFFF, 0.35f)));
  }
  return c;
}

Canvas star(bool lit) {
  const int s = 96;
  Canvas c(s, s);
  Path p;
  p.star(48, 50, 42, 19, 5);
  if (lit) {
    // With no offset the shadow spreads evenly and serves as a halo; it has to go down before the
    // star itself.
    c.shadow(p, hex(0xFFB000, 0.6f), 8, {});
    c.fill(p, radial({42, 34}, 50, {{0, hex(0xFFF6B0)}, {0.55f, hex(0xFFC928)}, {1, hex(0xE58A00)}}));
    c.fill(strokeMask(p, 2.5f, s, s), solid(hex(0xA55A00, 0.8f)));
    c.fill(Path().star(42, 38, 14, 6, 5), solid(hex(0xFFFFFF, 0.35f)));
  } else {
    c.fill(p, solid(hex(0x1A1F24, 0.55f)));
    c.fill(strokeMask(p, 2.5f, s, s), solid(hex(0xFFFFFF, 0.3f)));
  }
  return c;
}

Canvas spinner() {
  const int s = 128;
  Canvas c(s, s);
  for (int i = 0; i < 12; ++i) {
    // Angles divide by 12, so the dots stand 30 degrees apart, clockwise from the top. The fade
    // below divides by 11 instead, so that the last dot reaches exactly 1: dot 0 has radius 5 and
    // alpha 0.15, dot 11 has radius 10 and alpha 1.
    const float a = 2 * kPi * static_cast<float>(i) / 12;
    const float t = static_cast<float>(i) / 11;
    const float x = 64 + 46 * std::sin(a), y = 64 - 46 * std::cos(a);
    c.fill(Path().circle(x, y, 5 + 5 * t), solid(hex(0xFFE38C, 0.15f + 0.85f * t)));
  }
  return c;
}

// The colour is kind % 6 and the shape kind % 3, so 0 to 5 give six different pieces and 6 repeats
// 0. Kinds 1 and 4 are both discs, in different colours. `kind` must not be negative, as the
// remainder indexes the array.
Canvas confetti(int kind) {
  const int s = 32;
  Canvas c(s, s);
  static const uint32_t colours[] = {0xFF4D6D, 0xFFD23F, 0x3BCEAC, 0x4D9DE0, 0xB15CFF, 0xFF8C42};
  const Color col = hex(colours[kind % 6]);
  const Paint p = linear({0, 4}, {0, 28}, {{0, lighter(col, 0.3f)}, {1, darker(col, 0.15f)}});
  switch (kind % 3) {
    case 0:
      // (16, 16) is the strip's own centre, so turning it keeps it in the middle; its corners lie
      // about 14.4 pixels out and stay within the canvas.
      c.fill(Path().roundRect(8, 4, 16, 24, 3), p, Affine::rotateAbout(0.4f, 16, 16));
      break;
    case 1:
      c.fill(Path().circle(16, 16, 9), p);
      break;
    default:
      // The second curve is the first moved by (1, 4) and run backwards, so (10, 8) returns as
      // (11, 12); this keeps the ribbon even along its wave.
      c.fill(Path().moveTo(6, 22).cubicTo(10, 8, 18, 26, 26, 10).lineTo(27, 14).cubicTo(19, 30, 11, 12, 7, 26).close(),
             p);
      break;
  }
  return c;
}

Canvas sparkle() {
  const int s = 64;
  Canvas c(s, s);
  Mask m = rasterize(Path().star(32, 32, 30, 5, 4), s, s);
  // The blurred copy goes underneath as a halo, and the sharp star then covers its centre.
  c.fill(blur(m, 5), solid(hex(0xFFF1B0, 0.9f)));
  c.fill(m, radial({32, 32}, 30, {{0, hex(0xFFFFFF)}, {1, hex(0xFFE38C)}}));
  return c;
}

// Soft all over, so it is kept small (64 KB as a texture) and stretched to
// every size it shows at.
Canvas softGlow() {
  const int s = 128;
  const float r = s / 2.f;
  Canvas c(s, s);
  c.fill(Path().rect(0, 0, s, s),
         radial({r, r}, r, {{0, hex(0xFFF0A8, 0.85f)}, {0.4f, hex(0xFFD25A, 0.4f)}, {1, hex(0xFFB800, 0)}}));
  return c;
}

}  // namespace

void addWidgetJobs(std::vector<Job>& jobs) {
  auto add = [&](const std::string& name, std::function<Canvas()> draw) {
    // The job runs after this function has returned, so it holds its own copies of the name and
    // the painter; nothing is drawn here. Names must be distinct, since the name alone decides
    // which file a job writes.
    jobs.push_back({"ui/" + name, [name, draw](Context& ctx) { save(ctx, name, draw()); }});
  };
  add("panel", panel);
  add("popup_frame", popupFrame);
  add("popup_title", titleRibbon);
  for (const ButtonColors& b : kButtons) {
    // `b` is captured by value, so each job carries its own colours.
    add(std::string("btn_") + b.name, [b] { return pillButton(b); });
    add(std::string("btn_round_") + b.name, [b] { return roundButton(b); });
  }
  add("progress_frame", progressFrame);
  add("progress_fill", progressFill);
  add("slider_track", sliderTrack);
  add("slider_fill", sliderFill);
  add("slider_knob", sliderKnob);
  add("toggle_on", [] { return toggle(true); });
  add("toggle_off", [] { return toggle(false); });
  add("check_box", [] { return checkBox(false); });
  add("check_box_on", [] { return checkBox(true); });
  add("check_mark", checkMark);
  add("dot_on", [] { return pageDot(true); });
  add("dot_off", [] { return pageDot(false); });
  add("star_on", [] { return star(true); });
  add("star_off", [] { return star(false); });
  add("spinner", spinner);
  // Six is the number of distinct pieces confetti() can draw.
  for (int i = 0; i < 6; ++i) add("confetti_" + std::to_string(i), [i] { return confetti(i); });
  add("sparkle", sparkle);
  add("glow", softGlow);
}

}  // namespace assets
