// The bonus wheel: the rotor with eight sectors (sector k centred k x 45
// degrees clockwise from the top, so turning the rotor k x 45 degrees
// counter-clockwise brings it under the pointer), the gold rim with bulbs,
// the hub, the pointer, and the sunburst behind the open wheel. The prize
// numbers are drawn by the game on top of the rotor.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/style.h"

namespace assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kBonusRayFramesDrawn = 6;
// The frames past the drawn ones are their mirror images (frame 0 has none).
constexpr int kBonusRayFrames = 2 * kBonusRayFramesDrawn - 1;

void save(Context& ctx, const std::string& name, const Canvas& c) { writePng(ctx.out / "ui" / (name + ".png"), c); }

// A wedge of the circle (cx, cy, r) between two angles measured clockwise from the top.
Path wedge(float cx, float cy, float r, float from, float to) {
  Path p;
  p.moveTo(cx, cy);
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / steps;
    p.lineTo(cx + r * std::sin(a), cy - r * std::cos(a));
  }
  return p.close();
}

Canvas rotor() {
  const int s = 760;
  const float c = s / 2.f, r = 352;
  Canvas cv(s, s);
  const Color colours[8] = {hex(0xC62828), hex(0x1E4FA8), hex(0x17804A), hex(0x7B2CA8),
                            hex(0xC62828), hex(0x1E4FA8), hex(0x17804A), hex(0xD8841C)};
  const float step = 2 * kPi / 8;
  for (int k = 0; k < 8; ++k) {
    const float mid = k * step;
    const Color base = colours[k];
    cv.fill(wedge(c, c, r, mid - step / 2, mid + step / 2),
            radial({c, c}, r, {{0, lighter(base, 0.25f)}, {0.7f, base}, {1, darker(base, 0.35f)}}));
  }
  // Gold dividers between the sectors.
  for (int k = 0; k < 8; ++k) {
    const float a = (k + 0.5f) * step;
    Path line;
    line.moveTo(c, c).lineTo(c + r * std::sin(a), c - r * std::cos(a));
    cv.fill(strokeMask(line, 6, s, s), gold(0, s));
  }
  // Inner shading so the face reads as a shallow bowl.
  const Mask face = rasterize(Path().circle(c, c, r), s, s);
  innerShadow(cv, face, 22, hex(0x000000, 0.45f));
  cv.fill(Path().circle(c, c, r), radial({c, c - 120}, r, {{0, hex(0xFFFFFF, 0.10f)}, {1, hex(0xFFFFFF, 0)}}));
  return cv;
}

Canvas rim() {
  const int s = 840;
  const float c = s / 2.f;
  Canvas cv(s, s);
  const Path ring = Path().circle(c, c, 410).circle(c, c, 352, true);
  cv.shadow(Path().circle(c, c, 410), hex(0x000000, 0.55f), 18, {0, 10});
  cv.fill(ring, gold(10, s - 10.f));
  cv.fill(strokeMask(Path().circle(c, c, 356), 6, s, s), solid(hex(0x5A3A0A)));
  cv.fill(strokeMask(Path().circle(c, c, 406), 3, s, s), solid(hex(0xFFF6D0, 0.8f)));
  cv.fill(strokeMask(Path().circle(c, c, 381), 26, s, s), solid(hex(0x6B3F0C, 0.55f)));
  // Bulbs around the rim, alternately lit.
  for (int i = 0; i < 24; ++i) {
    const float a = i * 2 * kPi / 24;
    const float x = c + 381 * std::sin(a), y = c - 381 * std::cos(a);
    const bool lit = i % 2 == 0;
    if (lit) cv.fill(blur(rasterize(Path().circle(x, y, 16), s, s), 6), solid(hex(0xFFF1A8, 0.8f)));
    cv.fill(Path().circle(x, y, 10),
            radial({x - 3, y - 3}, 12, {{0, hex(0xFFFFFF)}, {1, lit ? hex(0xFFD54A) : hex(0xC9A24A)}}));
  }
  return cv;
}

Canvas hub() {
  const int s = 200;
  const float c = s / 2.f;
  Canvas cv(s, s);
  cv.shadow(Path().circle(c, c, 80), hex(0x000000, 0.5f), 10, {0, 6});
  cv.fill(Path().circle(c, c, 80), gold(20, 180));
  cv.fill(Path().circle(c, c, 64), radial({c, c - 20}, 70, {{0, hex(0xB8262A)}, {1, hex(0x6E1014)}}));
  cv.fill(strokeMask(Path().circle(c, c, 64), 3, s, s), solid(hex(0x5A3A0A)));
  cv.fill(Path().star(c, c, 36, 15, 5), radial({c, c - 10}, 40, {{0, hex(0xFFF3C0)}, {1, hex(0xF2B728)}}));
  return cv;
}

Canvas pointer() {
  const int w = 120, h = 150;
  Canvas cv(w, h);
  Path p;
  p.moveTo(60, 144).cubicTo(40, 100, 10, 70, 10, 48).cubicTo(10, 20, 32, 6, 60, 6);
  p.cubicTo(88, 6, 110, 20, 110, 48).cubicTo(110, 70, 80, 100, 60, 144).close();
  cv.shadow(p, hex(0x000000, 0.55f), 7, {0, 6});
  cv.fill(p, gold(6, 144));
  cv.fill(strokeMask(p, 3, w, h), solid(hex(0x6B3F0C)));
  cv.fill(Path().circle(60, 46, 20), radial({55, 40}, 22, {{0, hex(0xFF8A80)}, {1, hex(0xB71C1C)}}));
  return cv;
}

// Sixteen soft rays from the centre, turned `turn` radians clockwise, their
// light times `alpha`.
Canvas sunburst(int s, float turn = 0, float alpha = 1) {
  const float c = s / 2.f;
  Canvas cv(s, s);
  Path rays;
  for (int i = 0; i < 16; ++i) {
    const float a = i * 2 * kPi / 16 + turn;
    rays.append(wedge(c, c, c, a - 0.09f, a + 0.09f));
  }
  cv.fill(rays, radial({c, c}, c,
                       {{0, hex(0xFFF0B0, 0.75f * alpha)}, {0.55f, hex(0xFFD060, 0.35f * alpha)}, {1, hex(0xFFB800, 0)}}));
  return cv;
}

// A soft diagonal band of light for the shine sweep over buttons.
Canvas shine() {
  const int w = 96, h = 256;
  Canvas cv(w, h);
  cv.fill(Path().rect(0, 0, w, h),
          linear({0, 0}, {float(w), 0}, {{0, hex(0xFFFFFF, 0)}, {0.5f, hex(0xFFFFFF, 0.7f)}, {1, hex(0xFFFFFF, 0)}}));
  return cv;
}

}  // namespace

void addWheelJobs(std::vector<Job>& jobs) {
  jobs.push_back({"ui/wheel_rotor", [](Context& ctx) { save(ctx, "wheel_rotor", rotor()); }});
  jobs.push_back({"ui/wheel_rim", [](Context& ctx) { save(ctx, "wheel_rim", rim()); }});
  jobs.push_back({"ui/wheel_hub", [](Context& ctx) { save(ctx, "wheel_hub", hub()); }});
  jobs.push_back({"ui/wheel_pointer", [](Context& ctx) { save(ctx, "wheel_pointer", pointer()); }});
  // Behind the open wheel, at the size it shows (760 units): a stretched copy
  // would be stretched again wherever the spinning rotor draws over it.
  jobs.push_back({"ui/sunburst", [](Context& ctx) { save(ctx, "sunburst", sunburst(760)); }});
  // The lobby's turning rays behind the bonus button, drawn at the size they
  // show (230 px, at 0.7 of their light) in frames turned counter-clockwise
  // by an eleventh of the rays' period (22.5 degrees): the game shows the
  // frame nearest its turn instead of turning a picture every frame. Frames
  // 6 to 10 are frames 5 to 1 mirrored (each ray is symmetric), so only the
  // first six are drawn, and of each only the top half (230 x 115): the
  // rays opposite each other are alike, so the game shows the bottom half as
  // the top one turned half a circle.
  for (int k = 0; k < kBonusRayFramesDrawn; ++k) {
    const std::string name = "bonus_rays_" + std::to_string(k);
    jobs.push_back({"ui/" + name, [name, k](Context& ctx) {
                      const float step = 2 * kPi / 16 / kBonusRayFrames;
                      const Canvas whole = sunburst(230, -step * static_cast<float>(k), 0.7f);
                      Canvas top(230, 115);
                      top.draw(whole, Affine());
                      save(ctx, name, top);
                    }});
  }
  jobs.push_back({"ui/shine", [](Context& ctx) { save(ctx, "shine", shine()); }});
}

}  // namespace assets
