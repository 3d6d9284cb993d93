// Full-screen backgrounds at the 1280 x 720 design size: the match table,
// the lobby and the splash screen with the title.
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"
#include "tools/assets/style.h"
#include "tools/assets/suits.h"

namespace assets {

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kPi = std::numbers::pi_v<float>;

// The gradient's t is 1 on an ellipse of 0.62 by 0.75 of the canvas size. The bottom corners lie
// at about 1.09, so they are held at the edge colour instead of running past it.
void darkBackdrop(Canvas& c, Color centre, Color edge) {
  c.fill(everything(c), radial({kW / 2.f, kH * 0.45f}, kW * 0.62f, kH * 0.75f,
                               {{0, centre}, {1, edge}}));
  // A faint diamond quilting.
  Path q;
  // Each step adds one falling and one rising diagonal, 48 px apart. The offsets run from -1152 to
  // 1920, wider than the -720 to 1280 that the falling lines need and enough for the rising ones,
  // so no corner is left bare.
  for (int i = -24; i <= 40; ++i) {
    const float o = static_cast<float>(i) * 48;
    q.moveTo(o, 0).lineTo(o + kH, kH);
    q.moveTo(o + kH, 0).lineTo(o, kH);
  }
  // Both families are in one mask and painted in one fill, so the crossings are not composited
  // twice and stay as faint as the lines.
  c.fill(strokeMask(q, 1.2f, kW, kH), solid(hex(0xFFFFFF, 0.025f)));
}

// Black is fully transparent out to t = 0.55, which leaves the middle untouched. A corner sits at
// t of about 0.92, which the smoothed ramp turns into roughly 0.92 of the strength. Call it after
// the layers it should darken.
void vignette(Canvas& c, float strength) {
  c.fill(everything(c), radial({kW / 2.f, kH / 2.f}, kW * 0.72f, kH * 0.82f,
                               {{0.55f, hex(0x000000, 0)}, {1.f, hex(0x000000, strength)}}));
}

// Layers go from the outside in: shadow, wood, armrest, inlay, felt, print. Each shape is the same
// stadium with a larger inset d, which means adding d to x and y and taking 2d off w and h. Keep
// that pairing when changing a size, or the rings stop being concentric.
Canvas drawTable(Context& ctx) {
  Canvas c(kW, kH);
  darkBackdrop(c, hex(0x1D3440), hex(0x05090C));
  const float x = 56, y = 64, w = kW - 112, h = kH - 118;
  const Path outer = stadium(x, y, w, h);
  c.shadow(outer, hex(0x000000, 0.75f), 36, {0, 22});
  // Wood rail.
  const Mask railMask = rasterize(outer, kW, kH);
  c.fill(railMask, wood(y, y + h, 11));
  c.fill(strokeMask(stadium(x + 3, y + 3, w - 6, h - 6), 3, kW, kH),
         linear({0, y}, {0, y + h}, {{0, hex(0xE0A06A, 0.7f)}, {0.5f, hex(0xB07040, 0.2f)}, {1, hex(0x000000, 0.2f)}}));
  // Leather-padded armrest, then the gold inlay and the felt.
  const float rail = 30;
  const Path pad = stadium(x + 12, y + 12, w - 24, h - 24);
  innerShadow(c, rasterize(pad, kW, kH), 10, hex(0x000000, 0.35f), {0, 4});
  const Path inlay = stadium(x + rail, y + rail, w - 2 * rail, h - 2 * rail);
  c.fill(strokeMask(inlay, 5, kW, kH), gold(y + rail, y + h - rail));
  const float fi = rail + 4;
  const Path feltPath = stadium(x + fi, y + fi, w - 2 * fi, h - 2 * fi);
  // The mask is kept because the cloth and the shadow the rail casts on it must share exactly the
  // same edge.
  const Mask feltMask = rasterize(feltPath, kW, kH);
  c.fill(feltMask, felt({kW / 2.f, kH * 0.46f}, w * 0.55f, h * 0.62f, 21));
  innerShadow(c, feltMask, 26, hex(0x000000, 0.55f), {0, 8});
  // A printed line and the game's mark on the cloth.
  c.fill(strokeMask(stadium(x + fi + 44, y + fi + 40, w - 2 * fi - 88, h - 2 * fi - 80), 2.5f, kW, kH),
         solid(hex(0xF6E7A8, 0.16f)));
  const TextMask title = ctx.fonts.render("Thola", 120, Weight::Black);
  // A dark copy 8 px lower goes down first, so the pale title reads as pressed into the cloth.
  c.fill(placeText(title, kW, kH, kW / 2.f, kH * 0.44f + 8), solid(hex(0x000000, 0.10f)));
  c.fill(placeText(title, kW, kH, kW / 2.f, kH * 0.44f), solid(hex(0xFFF2C0, 0.10f)));
  for (int s = 0; s < 4; ++s) {
    // Subtracting 1.5 centres the four marks: the offsets are -66, -22, 22 and 66 px from the
    // middle.
    const float px = kW / 2.f + (static_cast<float>(s) - 1.5f) * 44;
    c.fill(rasterize(suitPath(s), kW, kH, Affine::translate(px, kH * 0.44f + 74) * Affine::scale(12), FillRule::Union),
           solid(hex(0xFFF2C0, 0.10f)));
  }
  return c;
}

// Position, radius and alpha come from hashNoise with a different second argument for each, so one
// disc's values are unrelated to each other while the same seed repeats the same picture. Radii
// run from 6 to 40 px and peak alpha from 0.03 to 0.10.
void bokeh(Canvas& c, uint32_t seed, int count, Color color) {
  for (int i = 0; i < count; ++i) {
    const float bx = hashNoise(i, 1, seed) * kW, by = hashNoise(i, 2, seed) * kH;
    const float r = 6 + hashNoise(i, 3, seed) * 34;
    const float a = 0.03f + hashNoise(i, 4, seed) * 0.07f;
    // A disc with a soft rim, painted directly: blurring full-screen masks is slow.
    c.fill(Path().circle(bx, by, r * 1.1f),
           radial({bx, by}, r * 1.1f, {{0, withAlpha(color, a * 0.8f)}, {0.8f, withAlpha(color, a)}, {1, withAlpha(color, 0)}}));
  }
}

Canvas drawLobby() {
  Canvas c(kW, kH);
  c.fill(everything(c), linear({0, 0}, {0, kH}, {{0, hex(0x0F3D2E)}, {0.55f, hex(0x0B2A22)}, {1, hex(0x061511)}}));
  c.fill(everything(c), radial({kW / 2.f, kH * 0.42f}, kW * 0.55f, kH * 0.6f,
                               {{0, hex(0x2FA866, 0.55f)}, {0.6f, hex(0x1C7A48, 0.2f)}, {1, hex(0x000000, 0)}}));
  // Light rays from the top centre.
  Path rays;
  // The 18 thin triangles fan from 14.4 to 165.6 degrees, and y grows downwards, so they all point
  // down the screen. Their apex is 60 px above the top edge and their length of 1600 px passes the
  // farthest corner, about 1010 px away, so neither end shows.
  for (int i = 0; i < 18; ++i) {
    const float a = kPi * (0.08f + 0.84f * static_cast<float>(i) / 17);
    rays.polygon({{kW / 2.f, -60}, {kW / 2.f + 1600 * std::cos(a - 0.035f), -60 + 1600 * std::sin(a - 0.035f)},
                  {kW / 2.f + 1600 * std::cos(a + 0.035f), -60 + 1600 * std::sin(a + 0.035f)}});
  }
  Mask r = rasterize(rays, kW, kH);
  // The blur softens the ray edges, and the radial paint fades them to nothing 900 px from the top
  // centre.
  c.fill(blur(r, 8), radial({kW / 2.f, 0}, 900, {{0, hex(0xFFFFFF, 0.10f)}, {1, hex(0xFFFFFF, 0)}}));
  // Scattered suit marks, large and faint.
  for (int i = 0; i < 16; ++i) {
    // The second arguments 7 to 10 pick independent values for x, y, size and turn. The rightmost
    // transform acts first, so a mark is scaled and turned about its own origin before it is moved
    // into place.
    const float px = hashNoise(i, 7, 99) * kW, py = hashNoise(i, 8, 99) * kH;
    const float s = 24 + hashNoise(i, 9, 99) * 46;
    const float rot = (hashNoise(i, 10, 99) - 0.5f) * 1.2f;
    c.fill(rasterize(suitPath(i % 4), kW, kH, Affine::translate(px, py) * Affine::rotate(rot) * Affine::scale(s),
                     FillRule::Union),
           solid(hex(0xFFFFFF, 0.035f)));
  }
  bokeh(c, 5, 40, hex(0xFFE9A0));
  // A dark band behind the top bar and the bottom buttons.
  c.fill(Path().rect(0, 0, kW, 90), linear({0, 0}, {0, 90}, {{0, hex(0x000000, 0.45f)}, {1, hex(0x000000, 0)}}));
  c.fill(Path().rect(0, kH - 150, kW, 150),
         linear({0, kH - 150.f}, {0, kH}, {{0, hex(0x000000, 0)}, {1, hex(0x000000, 0.5f)}}));
  // The vignette comes last so that it also darkens the discs and the two bands.
  vignette(c, 0.55f);
  return c;
}

// Painted strictly back to front: cloth, discs, vignette, glow, cards, title, tagline. The glow
// follows the vignette, so it is not dimmed by it.
Canvas drawSplash(Context& ctx) {
  Canvas c(kW, kH);
  c.fill(everything(c), felt({kW / 2.f, kH * 0.4f}, kW * 0.6f, kH * 0.8f, 33));
  bokeh(c, 9, 24, hex(0xFFF4C0));
  vignette(c, 0.75f);
  // Glow behind the fan of cards.
  Mask halo = rasterize(Path().ellipse(kW / 2.f, 250, 300, 170), kW, kH);
  c.fill(blur(halo, 90), solid(hex(0xFFE9A0, 0.35f)));
  // Each pair is a suit and a value, in the order cardFace takes them.
  const int fan[5][2] = {{1, 12}, {0, 13}, {3, 14}, {2, 13}, {1, 11}};
  // Draw the outer cards first and the ace of spades last, on top in the middle.
  const int order[5] = {0, 4, 1, 3, 2};
  for (int k : order) {
    // Index 2 stands upright and the others lean by 0.2 radians per step, from -0.4 to 0.4.
    const float angle = (static_cast<float>(k) - 2) * 0.2f;
    const Canvas face = cardFace(ctx, fan[k][0], fan[k][1]);
    // Read from right to left: the first move puts the pivot 60 px below the middle of the card's
    // bottom edge, then the card is enlarged, turned about that pivot and moved to (640, 430). The
    // shared pivot is what makes the cards spread like a hand.
    const Affine place = Affine::translate(kW / 2.f, 430) * Affine::rotate(angle) * Affine::scale(1.05f) *
                         Affine::translate(-kCardW / 2.f, -kCardH - 60.f);
    // The shadow is cast from the placed card's own alpha, so it follows the rounded corners. It
    // is painted just before its card and therefore falls on the cards already drawn.
    Mask shape = transformed(face.alpha(), kW, kH, place);
    c.shadow(shape, hex(0x000000, 0.45f), 14, {4, 10});
    c.draw(face, place);
  }
  // Title.
  const float ty = 470;
  const TextMask outline = ctx.fonts.render("Thola", 170, Weight::Black, 8);
  const TextMask title = ctx.fonts.render("Thola", 170, Weight::Black);
  // The wider outline goes under the gold letters and also casts the shadow. Both texts are placed
  // at the same point so the rim is even.
  Mask o = placeText(outline, kW, kH, kW / 2.f, ty);
  c.shadow(o, hex(0x000000, 0.6f), 16, {0, 12});
  c.fill(o, linear({0, ty - 80}, {0, ty + 80}, {{0, hex(0x6A3A08)}, {1, hex(0x2A1402)}}));
  Mask t = placeText(title, kW, kH, kW / 2.f, ty);
  c.fill(t, gold(ty - 62, ty + 62));
  // A copy is cut down to the part above ty - 8, which puts a highlight on the upper part of the
  // letters.
  Mask shine = t;
  shine.multiply(rasterize(Path().rect(0, 0, kW, ty - 8), kW, kH));
  c.fill(shine, solid(hex(0xFFFFFF, 0.18f)));
  const TextMask tag = ctx.fonts.render("The classic trick-shedding card game", 34, Weight::Bold);
  Mask tm = placeText(tag, kW, kH, kW / 2.f, ty + 112);
  c.shadow(tm, hex(0x000000, 0.7f), 6, {0, 3});
  c.fill(tm, solid(hex(0xFFF6DC)));
  // Thin gold rules either side of the tagline.
  for (int side = -1; side <= 1; side += 2) {
    // The inner end is 330 px from the centre and the outer end 420 px. The star marks the inner
    // end.
    const float x0 = kW / 2.f + static_cast<float>(side) * 330;
    const float x1 = kW / 2.f + static_cast<float>(side) * 420;
    c.fill(strokeMask(Path().moveTo(x0, ty + 114).lineTo(x1, ty + 114), 2.5f, kW, kH), gold(ty + 110, ty + 118));
    c.fill(Path().star(x0 - static_cast<float>(side) * 0, ty + 114, 8, 3, 4), gold(ty + 104, ty + 124));
  }
  return c;
}

// The lobby's backdrop is soft all over (gradients, blurred rays, faint
// marks, bokeh): at half size, stretched back as it is drawn, it looks the
// same and its texture holds a quarter of the memory. Each pixel is the mean
// of the four it covers.
Canvas halfSize(const Canvas& full) {
  Canvas half(full.width() / 2, full.height() / 2);
  half.draw(full, Affine::scale(0.5f));
  return half;
}

// A background the first frame shows (the splash, the match's table): kept
// in the raw form, so it loads without inflating.
Job rawBackgroundJob(const std::string& name, Canvas (*draw)(Context&)) {
  // The name and function pointer are captured by value because the job runs after this call has
  // returned. Removing a file that does not exist is not an error, but other filesystem failures
  // throw.
  return {"ui/" + name, [name, draw](Context& ctx) {
            writeRawPicture(ctx.out / "ui" / (name + ".tpx"), draw(ctx));
            std::filesystem::remove(ctx.out / "ui" / (name + ".png"));  // an earlier build's form
          }};
}

}  // namespace

void addBackgroundJobs(std::vector<Job>& jobs) {
  jobs.push_back(rawBackgroundJob("table_bg", drawTable));
  jobs.push_back({"ui/lobby_bg", [](Context& ctx) { writePng(ctx.out / "ui" / "lobby_bg.png", halfSize(drawLobby())); }});
  jobs.push_back(rawBackgroundJob("splash_bg", drawSplash));
}

}  // namespace assets
