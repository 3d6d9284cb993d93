// Promotions art: the more-games placeholder icon (ui side, "promo/"), and
// the sample promotions folder served by `thola promo-server` ("promo_sample/":
// its JSON files copied from data/promo_sample, and the pictures they name:
// four game icons, two offer banners and the offer close button).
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

constexpr float kPi = std::numbers::pi_v<float>;

// Draws one line of lettering. Shadow blur and offset grow with the pixel size, so 132 px text
// gets a blur of about 10.6 and a drop of about 7.9. The shadow goes down first because the fill
// has to cover it.
void text(Canvas& c, Context& ctx, const std::string& s, int px, float cx, float cy, const Paint& paint,
          Weight weight = Weight::Black, bool shadowed = true) {
  const TextMask t = ctx.fonts.render(s, px, weight);
  const Mask m = placeText(t, c.width(), c.height(), cx, cy);
  if (shadowed) c.shadow(m, hex(0x000000, 0.6f), px * 0.08f, {0, px * 0.06f});
  c.fill(m, paint);
}

// Rays from a point, alternating light and clear.
void rays(Canvas& c, float cx, float cy, int n, Color col) {
  Path p;
  // Width plus height is longer than the diagonal (512 against about 362 on a 256 px square), so
  // rays from a point on the canvas run past its edges.
  const float r = static_cast<float>(c.width() + c.height());
  for (int i = 0; i < n; ++i) {
    // Each ray takes half of its 2π/n step and leaves the other half clear: with n = 14, about
    // 12.9 degrees of each.
    const float a0 = 2 * kPi * static_cast<float>(i) / n, a1 = a0 + kPi / n;
    p.polygon({{cx, cy}, {cx + r * std::cos(a0), cy + r * std::sin(a0)}, {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
  }
  // The colour fades to nothing at 0.45 r, about 230 px on a 256 px icon, so the far ends of the
  // rays don't show.
  c.fill(rasterize(p, c.width(), c.height(), {}, FillRule::Union), radial({cx, cy}, r * 0.45f, {{0, col}, {1, withAlpha(col, 0)}}));
}

// One casino chip seen slightly from above.
void chip(Canvas& c, float x, float y, float r, Color col) {
  // The side is the same ellipse in a darker colour, 0.18 r lower. It is drawn first, so that the
  // top face leaves only its lower edge visible.
  c.fill(Path().ellipse(x, y + r * 0.18f, r, r * 0.42f), solid(darker(col, 0.45f)));
  c.fill(Path().ellipse(x, y, r, r * 0.42f), radial({x - r * 0.3f, y - r * 0.2f}, r * 1.4f, {{0, lighter(col, 0.25f)}, {1, col}}));
  Path dashes;
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 8;
    // The 0.42 repeats the flattening of the top face, which keeps the eight marks on an ellipse
    // parallel to its rim. Change both together.
    dashes.ellipse(x + r * 0.8f * std::cos(a), y + r * 0.8f * 0.42f * std::sin(a), r * 0.12f, r * 0.07f);
  }
  c.fill(rasterize(dashes, c.width(), c.height(), {}, FillRule::Union), solid(hex(0xF4F0E6)));
  c.stroke(Path().ellipse(x, y, r * 0.55f, r * 0.23f), r * 0.05f, solid(hex(0xF4F0E6, 0.8f)));
}

// Three stacks around (x, y), painted back to front: the outer two first, then the middle one, set
// 0.3 r lower so that it overlaps them.
void chipPile(Canvas& c, float x, float y, float r) {
  const uint32_t cols[] = {0xC8283A, 0x2F56B0, 0x1F8A4C, 0x1B1C24, 0xE0A020};
  const struct {
    // Sideways offset in chip radii, so a pile keeps its shape at any size.
    float dx;
    int n;
  } stacks[] = {{-1.1f, 4}, {1.1f, 5}, {0, 7}};
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < stacks[s].n; ++i) {
      // Chips go from the bottom up, each 0.26 r higher and covering part of the one below. With r
      // = 66 a step is about 17 px, and the seventh chip sits about 103 px above the first. The
      // colour index is shifted by the stack number, so neighbouring chips at the same level
      // differ.
      chip(c, x + stacks[s].dx * r, y - static_cast<float>(i) * r * 0.26f + (s == 2 ? r * 0.3f : 0), r,
           hex(cols[(i + s) % 5]));
    }
  }
}

// One game icon. `file` has no extension: it names both the job and the picture. `bottom` ends the
// tile gradient and also tints the outline on the tilted cards.
struct GameArt {
  const char* file;
  const char* title;
  uint32_t top, bottom;
  int suit;
};

const GameArt kGames[] = {
    {"game_rummy", "RUMMY", 0xE0443C, 0x7A0E1C, kHearts},
    {"game_spades", "SPADES", 0x3B6FD8, 0x142E73, kSpades},
    {"game_solitaire", "SOLITAIRE", 0xF2A23A, 0xA4480E, kDiamonds},
    {"game_bridge", "BRIDGE", 0x8A55D8, 0x35176E, kClubs},
};

// Paints in layers on a 256 px square, so the order of the calls decides what covers what.
Canvas gameIcon(Context& ctx, const GameArt& g) {
  const int s = 256;
  Canvas c(s, s);
  const Path tile = Path().roundRect(8, 8, 240, 240, 52);
  c.shadow(tile, hex(0x000000, 0.45f), 6, {0, 4});
  c.fill(tile, linear({0, 8}, {0, 248}, {{0, hex(g.top)}, {1, hex(g.bottom)}}));
  // The rays get a canvas of their own because they must be cut to the tile. Clipping `c` itself
  // would also cut off the tile's shadow, which reaches outside it.
  Canvas burst(s, s);
  rays(burst, 128, 110, 14, hex(0xFFFFFF, 0.16f));
  burst.clip(rasterize(tile, s, s));
  c.draw(burst, {});
  // A card fan: two tilted backs and the suit card in front.
  for (int i = -1; i <= 1; ++i) {
    // Turns of -0.22, 0 and 0.22 radians (about 12.6 degrees) around a point below the cards,
    // which spreads their tops like a held hand.
    const Affine t = Affine::rotateAbout(0.22f * static_cast<float>(i), 128, 190);
    const Path card = Path().roundRect(90, 44, 76, 104, 10);
    c.shadow(card, hex(0x000000, 0.35f), 5, {0, 3}, t);
    c.fill(card, solid(i == 0 ? hex(0xFFFDF6) : hex(0xF1E6CF)), t);
    if (i != 0) c.stroke(Path().roundRect(96, 50, 64, 92, 7), 3, solid(hex(g.bottom, 0.55f)), t);
  }
  // (128, 96) is the centre of the untilted card, which spans 90 to 166 across and 44 to 148 down.
  drawPip(c, g.suit, 128, 96, 24);
  // Titles over 7 letters drop to the smaller size: SOLITAIRE has 9 and gets 32, while SPADES has
  // 6 and gets 40.
  text(c, ctx, g.title, std::string(g.title).size() > 7 ? 32 : 40, 128, 196, gold(176, 216));
  const Mask rim = strokeMask(tile, 4, s, s);
  c.fill(rim, solid(hex(0xFFFFFF, 0.25f)));
  return c;
}

Canvas placeholderIcon() {
  const int s = 256;
  Canvas c(s, s);
  const Path tile = Path().roundRect(8, 8, 240, 240, 52);
  c.fill(tile, linear({0, 8}, {0, 248}, {{0, hex(0x21463A)}, {1, hex(0x0E241C)}}));
  for (int suit = 0; suit < 4; ++suit) {
    // Remainder and quotient by 2 lay the suits out two by two: suit 0 at (88, 88), 1 at (168,
    // 88), 2 at (88, 168) and 3 at (168, 168), evenly around the centre at 128.
    const float x = 88 + static_cast<float>(suit % 2) * 80, y = 88 + static_cast<float>(suit / 2) * 80;
    c.fill(suitPath(suit), solid(hex(0xFFFFFF, 0.10f)), Affine::translate(x, y) * Affine::scale(20));
  }
  c.fill(strokeMask(tile, 4, s, s), solid(hex(0xFFFFFF, 0.14f)));
  return c;
}

// `inner` is the background colour at the centre of the radial gradient, `outer` the one it
// reaches at the edge.
struct BannerArt {
  const char* file;
  const char* kicker;
  const char* title;
  uint32_t inner, outer;
};

const BannerArt kBanners[] = {
    {"banner_weekend", "LIMITED TIME", "WEEKEND BONUS", 0x2E8C5A, 0x06261A},
    {"banner_mega", "ONE DAY ONLY", "MEGA CHIP DEAL", 0x8E2A8C, 0x1C0623},
};

// Builds the banner from the background up. The shade over the lower part comes after the chip
// piles, so it darkens their bases too.
Canvas banner(Context& ctx, const BannerArt& b) {
  const int w = 1600, h = 900;
  Canvas c(w, h);
  const Path card = Path().roundRect(0, 0, w, h, 56);
  c.fill(card, radial({800, 380}, 950, 700, {{0, hex(b.inner)}, {1, hex(b.outer)}}));
  Canvas burst(w, h);
  rays(burst, 800, 360, 24, hex(0xFFE9A0, 0.22f));
  burst.clip(rasterize(card, w, h));
  c.draw(burst, {});
  c.fill(Path().rect(0, 0, w, h), radial({800, 400}, 520, {{0, hex(0xFFF2B8, 0.35f)}, {1, hex(0xFFD040, 0)}}));
  // Sparkles.
  const Vec spark[] = {{300, 200}, {1310, 170}, {210, 560}, {1400, 520}, {560, 120}, {1060, 110}};
  for (const Vec& p : spark) c.fill(Path().star(p.x, p.y, 26, 6, 4), solid(hex(0xFFFFFF, 0.8f)));
  chipPile(c, 300, 540, 66);
  chipPile(c, 1300, 540, 66);
  text(c, ctx, b.kicker, 54, 800, 150, solid(hex(0xFFFFFF, 0.9f)), Weight::Bold);
  text(c, ctx, b.title, 132, 800, 285, gold(225, 345));
  // The lower part stays calm: the game writes the chips and the buy button there.
  c.fill(Path().rect(0, 520, w, 380), linear({0, 520}, {0, 900}, {{0, hex(0x000000, 0)}, {1, hex(0x000000, 0.45f)}}));
  // The glow and the shade are plain rectangles that also paint the rounded corners, so everything
  // is cut to the card here. The rim follows, so that this cut doesn't trim it.
  c.clip(rasterize(card, w, h));
  c.fill(strokeMask(card, 10, w, h), gold(0, 900));
  return c;
}

Canvas closeButton() {
  const int s = 128;
  Canvas c(s, s);
  c.shadow(Path().circle(64, 66, 52), hex(0x000000, 0.5f), 6, {0, 3});
  c.fill(Path().circle(64, 64, 54), gold(10, 118));
  // A red disc of radius 46 on a gold one of 54 leaves a gold ring 8 px wide.
  c.fill(Path().circle(64, 64, 46), radial({56, 50}, 60, {{0, hex(0xF0554A)}, {1, hex(0x9C1420)}}));
  Path x;
  // The second moveTo starts a new contour, so the cross is two separate strokes meeting at (64,
  // 64).
  x.moveTo(46, 46).lineTo(82, 82).moveTo(82, 46).lineTo(46, 82);
  c.fill(strokeMask(x, 13, s, s), solid(hex(0xFFFFFF)));
  return c;
}

}  // namespace

// Only queues the work; nothing is drawn or copied until a job runs. The lambdas therefore hold
// copies of the art entry, the helper and the `data` path, since references to this function's
// locals or parameters could be gone by then.
void addPromotionJobs(std::vector<Job>& jobs, const std::filesystem::path& data) {
  auto picture = [](Context& ctx, const std::string& name, const Canvas& c) {
    writePng(ctx.out / "promo_sample" / "pictures" / (name + ".png"), c);
  };
  jobs.push_back({"promo/icon_placeholder",
                  [](Context& ctx) { writePng(ctx.out / "promo" / "icon_placeholder.png", placeholderIcon()); }});
  for (const GameArt& g : kGames) {
    jobs.push_back({std::string("promo_sample/") + g.file, [g, picture](Context& ctx) { picture(ctx, g.file, gameIcon(ctx, g)); }});
  }
  for (const BannerArt& b : kBanners) {
    jobs.push_back({std::string("promo_sample/") + b.file, [b, picture](Context& ctx) { picture(ctx, b.file, banner(ctx, b)); }});
  }
  jobs.push_back({"promo_sample/close_button", [picture](Context& ctx) { picture(ctx, "close_button", closeButton()); }});
  jobs.push_back({"promo_sample/json", [data](Context& ctx) {
                    namespace fs = std::filesystem;
                    // copy_file doesn't create folders, and this job can't count on a picture job
                    // having run first.
                    fs::create_directories(ctx.out / "promo_sample");
                    for (const auto& entry : fs::directory_iterator(data / "promo_sample")) {
                      if (entry.path().extension() != ".json") continue;
                      // Without overwrite_existing, a second run into the same output folder would
                      // throw.
                      fs::copy_file(entry.path(), ctx.out / "promo_sample" / entry.path().filename(),
                                    fs::copy_options::overwrite_existing);
                    }
                  }});
}

}  // namespace assets
