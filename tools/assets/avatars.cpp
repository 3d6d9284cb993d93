// Robot portraits: round, friendly cartoon faces. Every feature is picked
// from the robot's id by a fixed hash, so the same roster gives the same faces.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"

namespace assets {

namespace {

// Most drawing coordinates below are plain numbers for a 256 by 256 square with its centre at 128.
// Changing this value alone would move only the parts built on kC and leave the rest where they
// are.
constexpr int kSize = 256;
constexpr float kC = kSize / 2.f;
constexpr float kPi = std::numbers::pi_v<float>;

// splitmix64: a small fixed generator, so the faces never depend on the standard library.
class Picker {
 public:
  // The added constant keeps id 0 from starting at state 0, and the odd multiplier gives different
  // seeds different states.
  explicit Picker(uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // n must be above 0. The remainder is taken unsigned, so the result lies in 0 to n - 1;
  // chance(30) is true for 0 to 29.
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  uint64_t s_;
};

// Filled by lookFor and only read by the drawing code, so the random choices are all made before
// painting starts.
struct Look {
  Color bg, skin, hair, shirt, eyes, accessory;
  int hairStyle = 0;
  bool glasses = false, sunglasses = false, beard = false, moustache = false, earrings = false,
       headphones = false, cap = false, freckles = false, openSmile = false, bow = false;
};

// Each draw takes the next number of one sequence, so adding, dropping or moving a draw changes
// the features picked after it for existing robots.
Look lookFor(int id) {
  static const uint32_t bgs[] = {0x4FA3E0, 0xF2A444, 0x6CC18A, 0xE3677A, 0x9B7BE0, 0x46C1C3,
                                 0xF07F5A, 0x7A8CF0, 0xE6C14F, 0xD482C9, 0x5DB35F, 0x3E8FC8};
  static const uint32_t skins[] = {0xFCDDC7, 0xF5C9A5, 0xE8B08A, 0xC98E64, 0xA56C45, 0x7E4E31};
  static const uint32_t hairs[] = {0x2B1D16, 0x4A2F1E, 0x7A4A26, 0xB5773A, 0xE1B35A,
                                   0x1C1C22, 0xA33A2A, 0xC9C4BE, 0x5B3A8E, 0x2F6FB5};
  static const uint32_t shirts[] = {0x2D3E8C, 0xC8283A, 0x2E8B57, 0xF0F0F0, 0x333740,
                                    0xE08A1E, 0x7B3FA0, 0x1F8FA6, 0xD6457B, 0x6B8E23};
  static const uint32_t eyes[] = {0x5A3A22, 0x2F6FB5, 0x3C8A4E, 0x7A5230, 0x2B2B30};
  static const uint32_t accents[] = {0xE04050, 0x2F6FB5, 0x24A36B, 0xF2B233, 0x7E4FD0, 0x1B1C24};
  // Going through uint32_t gives a negative id a plain 32-bit seed: -1 becomes 4294967295.
  Picker r(static_cast<uint64_t>(static_cast<uint32_t>(id)));
  Look l;
  // Consecutive ids get different background colours, the most visible feature.
  const int n = static_cast<int>(std::size(bgs));
  // C++ remainders keep the sign, hence the second step: id -1 gives -1, then 11, a valid index.
  // Ids 12 apart share a colour.
  l.bg = hex(bgs[((id % n) + n) % n]);
  // The literal limits here and below must match the table lengths; a larger one would read past
  // the end.
  l.skin = hex(skins[r.below(6)]);
  l.hairStyle = r.below(9);
  // The last two colours are reserved for style 8; the other styles reach only indexes 0 to 7.
  l.hair = hex(hairs[r.below(l.hairStyle == 8 ? 10 : 8)]);
  l.shirt = hex(shirts[r.below(10)]);
  l.eyes = hex(eyes[r.below(5)]);
  l.accessory = hex(accents[r.below(6)]);
  // One draw decides among extras that would collide on the head: 0 and 1 give glasses, 2
  // sunglasses, 3 headphones, 4 a cap, and 5 to 12 nothing. A cap ruled out by hair style 2 is not
  // replaced.
  const int extra = r.below(13);
  l.glasses = extra == 0 || extra == 1;
  l.sunglasses = extra == 2;
  l.headphones = extra == 3;
  l.cap = extra == 4 && l.hairStyle != 2;
  l.earrings = r.chance(30);
  const bool longHair = l.hairStyle == 2 || l.hairStyle == 6 || l.hairStyle == 7;
  // The && skips the draw when the hair is long, so the later picks then use earlier numbers of
  // the sequence. Turning this into an unconditional draw would change existing faces.
  l.beard = !longHair && r.chance(20);
  l.moustache = !l.beard && !longHair && r.chance(15);
  l.freckles = r.chance(20);
  l.openSmile = r.chance(50);
  l.bow = longHair && r.chance(35);
  return l;
}

// Keeps a reference, so the canvas must outlive the painter. The masks are always kSize square,
// like the canvas made by drawAvatar.
class Painter {
 public:
  explicit Painter(Canvas& c) : c_(c) {}
  void fill(const Path& p, const Paint& paint) {
    c_.fill(rasterize(p, kSize, kSize, {}, FillRule::Union), paint);
  }
  void line(const Path& p, float w, Color col) { c_.fill(strokeMask(p, w, kSize, kSize), solid(col)); }
  void shadow(const Path& p, float blurR, Vec off, Color col) { c_.shadow(p, col, blurR, off); }

 private:
  Canvas& c_;
};

// Lighter at the centre, plain at 0.75 of the radius, darker at the edge. The hair functions put
// the centre 20 left of the middle, so the light seems to come from that side.
Paint shade(Color c, Vec centre, float r) {
  return radial(centre, r, {{0, lighter(c, 0.18f)}, {0.75f, c}, {1, darker(c, 0.12f)}});
}

// Must run before the body and head, which cover its inner part and leave the hair showing around
// them. Styles without a case have nothing behind the head.
void hairBehind(Painter& p, const Look& l) {
  const Paint hair = shade(l.hair, {kC - 20, 80}, 140);
  switch (l.hairStyle) {
    case 2: {  // long
      Path s;
      s.moveTo(66, 120).cubicTo(60, 40, 196, 40, 190, 120).cubicTo(196, 170, 200, 206, 186, 222)
          .lineTo(70, 222).cubicTo(56, 206, 60, 170, 66, 120).close();
      p.fill(s, hair);
      break;
    }
    case 4: {  // curls
      Path s;
      for (int i = 0; i < 14; ++i) {
        // Angle 0 points straight up, because x uses sin and y uses -cos. Dividing by 13 puts the
        // 14 curls on both ends of the arc from -0.62 pi to 0.62 pi, the first near (70, 133).
        const float a = -kPi * 0.62f + kPi * 1.24f * static_cast<float>(i) / 13;
        s.circle(kC + 62 * std::sin(a), 112 - 58 * std::cos(a), 24);
      }
      p.fill(s, hair);
      break;
    }
    case 6: {  // ponytail
      Path s;
      s.ellipse(196, 132, 18, 42);
      p.fill(s, hair);
      break;
    }
    case 7: {  // bob
      Path s;
      s.moveTo(64, 118).cubicTo(60, 44, 196, 44, 192, 118).lineTo(194, 176)
          .cubicTo(180, 186, 166, 184, 160, 176).lineTo(96, 176).cubicTo(90, 184, 76, 186, 62, 176).close();
      p.fill(s, hair);
      break;
    }
    default:
      break;
  }
}

void hairFront(Painter& p, const Look& l) {
  const Paint hair = shade(l.hair, {kC - 20, 70}, 110);
  Path s;
  switch (l.hairStyle) {
    case 0:  // short, side part
    // The ponytail shares the front of style 0; only hairBehind tells them apart.
    case 6:
      s.moveTo(72, 124).cubicTo(62, 56, 194, 56, 184, 124).cubicTo(178, 100, 170, 88, 150, 84)
          .cubicTo(128, 96, 100, 92, 86, 96).cubicTo(78, 104, 74, 114, 72, 124).close();
      break;
    case 1:  // spiky
      s.moveTo(72, 122).lineTo(70, 84).lineTo(86, 90).lineTo(88, 58).lineTo(106, 76).lineTo(116, 46)
          .lineTo(130, 72).lineTo(146, 46).lineTo(154, 76).lineTo(172, 58).lineTo(172, 90).lineTo(188, 84)
          .lineTo(184, 122).cubicTo(176, 100, 150, 92, 128, 94).cubicTo(106, 92, 80, 100, 72, 122).close();
      break;
    case 2:  // long: centre part
    case 7:
      s.moveTo(70, 130).cubicTo(62, 56, 194, 56, 186, 130).cubicTo(176, 100, 150, 90, 130, 80)
          .cubicTo(110, 92, 84, 100, 70, 130).close();
      break;
    case 3:  // bun
      s.circle(kC, 52, 24);
      s.moveTo(72, 122).cubicTo(64, 58, 192, 58, 184, 122).cubicTo(174, 96, 150, 86, 128, 86)
          .cubicTo(106, 86, 82, 96, 72, 122).close();
      break;
    case 4:  // curls: a fringe of curls
      for (int i = 0; i < 6; ++i) s.circle(86 + static_cast<float>(i) * 17, 82 + (i % 2 ? 4.f : 0.f), 16);
      break;
    case 5:  // bald on top, hair at the sides
      s.ellipse(74, 108, 10, 22);
      s.ellipse(182, 108, 10, 22);
      break;
    default:  // 8: quiff in a bold colour
      s.moveTo(72, 122).cubicTo(62, 70, 100, 40, 150, 44).cubicTo(176, 46, 192, 70, 184, 122)
          .cubicTo(176, 96, 152, 88, 128, 90).cubicTo(104, 90, 80, 100, 72, 122).close();
      break;
  }
  p.fill(s, hair);
  // The streak would lie on bare skin here.
  if (l.hairStyle == 5) return;
  // A highlight streak gives the hair some shine.
  p.line(Path().moveTo(100, 72).quadTo(120, 64, 142, 66), 4, withAlpha(lighter(l.hair, 0.45f), 0.5f));
}

// Paints from back to front, each part covering what came before, so the order of the blocks is
// the layering. Parts may run past the disc, because the clip near the end trims them.
Canvas drawAvatar(int id) {
  const Look l = lookFor(id);
  Canvas c(kSize, kSize);
  Painter p(c);
  const Path disc = Path().circle(kC, kC, kC);
  p.fill(disc, radial({kC, 90}, 190, {{0, lighter(l.bg, 0.35f)}, {0.6f, l.bg}, {1, darker(l.bg, 0.3f)}}));
  // Soft rays behind the head.
  Path rays;
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * kPi / 6;
    // Each ray is 0.24 radians wide, and its length of 200 passes the disc's edge, which is at
    // most 146 away from (128, 110).
    rays.polygon({{kC, 110}, {kC + 200 * std::cos(a - 0.12f), 110 + 200 * std::sin(a - 0.12f)},
                  {kC + 200 * std::cos(a + 0.12f), 110 + 200 * std::sin(a + 0.12f)}});
  }
  p.fill(rays, solid(hex(0xFFFFFF, 0.07f)));

  hairBehind(p, l);
  // Shoulders and neck.
  Path body;
  // The shoulders end at 262, below the canvas, so no lower edge shows.
  body.moveTo(34, 262).cubicTo(36, 212, 78, 192, 128, 192).cubicTo(178, 192, 220, 212, 222, 262).close();
  p.fill(body, linear({0, 190}, {0, 256}, {{0, lighter(l.shirt, 0.15f)}, {1, darker(l.shirt, 0.2f)}}));
  p.fill(Path().roundRect(108, 156, 40, 46, 14), solid(darker(l.skin, 0.12f)));
  Path collar;
  collar.moveTo(104, 194).quadTo(128, 222, 152, 194).quadTo(128, 206, 104, 194).close();
  p.fill(collar, solid(darker(l.skin, 0.12f)));
  // Ears, head.
  p.fill(Path().circle(74, 126, 13).circle(182, 126, 13), solid(darker(l.skin, 0.05f)));
  const Path head = Path().ellipse(kC, 120, 55, 62);
  p.shadow(head, 6, {0, 4}, hex(0x000000, 0.18f));
  p.fill(head, radial({110, 96}, 90, {{0, lighter(l.skin, 0.25f)}, {0.7f, l.skin}, {1, darker(l.skin, 0.1f)}}));
  if (l.earrings) p.fill(Path().circle(72, 144, 5).circle(184, 144, 5), solid(hex(0xF2C94C)));

  // Face: cheeks, eyes, brows, nose, mouth.
  p.fill(Path().ellipse(96, 142, 11, 7).ellipse(160, 142, 11, 7), solid(hex(0xF26D7D, 0.3f)));
  if (l.freckles) {
    Path f;
    for (int i = 0; i < 3; ++i) f.circle(92 + static_cast<float>(i) * 6, 134 + static_cast<float>(i % 2) * 4, 1.6f).circle(152 + static_cast<float>(i) * 6, 134 + static_cast<float>(i % 2) * 4, 1.6f);
    p.fill(f, solid(withAlpha(darker(l.skin, 0.35f), 0.7f)));
  }
  // Both centres are 22 from the middle, and the glasses repeat them as literals, so eyes and
  // lenses must move together.
  for (float ex : {106.f, 150.f}) {
    if (!l.sunglasses) {
      p.fill(Path().ellipse(ex, 120, 10, 11.5f), solid(hex(0xFFFFFF)));
      p.fill(Path().circle(ex + 1, 121, 7), solid(l.eyes));
      p.fill(Path().circle(ex + 1, 121, 3.6f), solid(hex(0x111111)));
      p.fill(Path().circle(ex + 3.5f, 117.5f, 2.4f), solid(hex(0xFFFFFF)));
    }
    p.line(Path().moveTo(ex - 11, 101).quadTo(ex, 94, ex + 11, 100), 4.5f, darker(l.hair, 0.1f));
  }
  p.line(Path().moveTo(128, 126).quadTo(123, 140, 130, 142), 3, withAlpha(darker(l.skin, 0.3f), 0.8f));
  // The beard reaches over the mouth area, so it comes before the mouth, while the moustache is
  // laid on top afterwards.
  if (l.beard) {
    Path beard;
    beard.moveTo(74, 126).cubicTo(76, 170, 100, 184, 128, 184).cubicTo(156, 184, 180, 170, 182, 126)
        .cubicTo(176, 150, 160, 158, 128, 156).cubicTo(96, 158, 80, 150, 74, 126).close();
    p.fill(beard, shade(l.hair, {kC, 150}, 60));
  }
  if (l.openSmile) {
    Path mouth;
    mouth.moveTo(110, 152).quadTo(128, 156, 146, 152).quadTo(144, 174, 128, 174).quadTo(112, 174, 110, 152).close();
    p.fill(mouth, solid(hex(0x7A1F2B)));
    p.fill(Path().moveTo(112, 153).quadTo(128, 157, 144, 153).lineTo(143, 158).quadTo(128, 161, 113, 158).close(),
           solid(hex(0xFFFFFF)));
    p.fill(Path().ellipse(128, 169, 9, 4), solid(hex(0xE8707C)));
  } else {
    p.line(Path().moveTo(110, 152).quadTo(128, 168, 146, 152), 4.5f, hex(0x8A2E3A));
  }
  if (l.moustache) {
    Path m;
    m.moveTo(128, 146).cubicTo(118, 140, 104, 144, 104, 152).cubicTo(112, 148, 120, 150, 128, 150)
        .cubicTo(136, 150, 144, 148, 152, 152).cubicTo(152, 144, 138, 140, 128, 146).close();
    p.fill(m, solid(darker(l.hair, 0.1f)));
  }
  // After the face, so the fringe lies over the forehead, and before the accessories, which sit on
  // the hair.
  hairFront(p, l);

  // Accessories.
  if (l.glasses) {
    Path g;
    g.circle(106, 120, 16).circle(150, 120, 16);
    p.line(g, 4, l.accessory);
    // The lens circles end at x 122 and 134, so the bridge from 121 to 135 meets both.
    p.line(Path().moveTo(121, 118).quadTo(128, 114, 135, 118), 3.5f, l.accessory);
    p.line(Path().moveTo(90, 117).lineTo(76, 113).moveTo(166, 117).lineTo(180, 113), 3.5f, l.accessory);
  }
  if (l.sunglasses) {
    Path g;
    g.roundRect(86, 108, 38, 24, 10).roundRect(132, 108, 38, 24, 10);
    p.fill(g, linear({0, 108}, {0, 132}, {{0, hex(0x3A3F4A)}, {1, hex(0x111318)}}));
    p.line(Path().moveTo(124, 114).lineTo(132, 114).moveTo(86, 114).lineTo(74, 110).moveTo(170, 114).lineTo(182, 110), 4,
           hex(0x111318));
    p.line(Path().moveTo(94, 114).lineTo(102, 112), 3, hex(0xFFFFFF, 0.55f));
  }
  if (l.headphones) {
    p.line(Path().moveTo(70, 126).cubicTo(62, 30, 194, 30, 186, 126), 10, darker(l.accessory, 0.1f));
    p.fill(Path().roundRect(58, 108, 22, 40, 10).roundRect(176, 108, 22, 40, 10), solid(l.accessory));
  }
  if (l.cap) {
    Path cap;
    cap.moveTo(70, 100).cubicTo(70, 46, 186, 46, 186, 100).close();
    p.fill(cap, linear({0, 50}, {0, 100}, {{0, lighter(l.accessory, 0.15f)}, {1, darker(l.accessory, 0.15f)}}));
    p.fill(Path().moveTo(70, 98).quadTo(128, 86, 214, 100).quadTo(200, 110, 150, 106).quadTo(100, 102, 70, 106).close(),
           solid(darker(l.accessory, 0.25f)));
    p.fill(Path().circle(128, 52, 5), solid(darker(l.accessory, 0.25f)));
  }
  if (l.bow) {
    Path bow;
    bow.moveTo(160, 70).lineTo(140, 56).lineTo(142, 84).close();
    bow.moveTo(160, 70).lineTo(180, 56).lineTo(178, 84).close();
    p.fill(bow, solid(l.accessory));
    p.fill(Path().circle(160, 70, 6), solid(darker(l.accessory, 0.2f)));
  }
  // Keep it round, with a thin light rim.
  c.clip(rasterize(disc, kSize, kSize));
  // Radius 125.5 with width 5 spans 123 to 128, flush with the edge of the disc.
  c.fill(strokeMask(Path().circle(kC, kC, kC - 2.5f), 5, kSize, kSize), solid(hex(0xFFFFFF, 0.35f)));
  return c;
}

Canvas drawDefaultProfile() {
  Canvas c(kSize, kSize);
  const Path disc = Path().circle(kC, kC, kC);
  c.fill(disc, radial({kC, 90}, 200, {{0, hex(0x8FA3B8)}, {0.6f, hex(0x607488)}, {1, hex(0x3E4D5E)}}));
  Path body;
  body.moveTo(40, 262).cubicTo(42, 206, 84, 184, 128, 184).cubicTo(172, 184, 214, 206, 216, 262).close();
  body.circle(kC, 112, 52);
  // Head and shoulders share one path, so a single gradient runs down both, starting at the top of
  // the head: 112 - 52 = 60.
  c.fill(rasterize(body, kSize, kSize, {}, FillRule::Union),
         linear({0, 60}, {0, 256}, {{0, hex(0xF4F7FA)}, {1, hex(0xC9D3DE)}}));
  c.clip(rasterize(disc, kSize, kSize));
  c.fill(strokeMask(Path().circle(kC, kC, kC - 2.5f), 5, kSize, kSize), solid(hex(0xFFFFFF, 0.35f)));
  return c;
}

}  // namespace

// Only queues work; the pictures are drawn when a job runs. The jobs do not depend on each other,
// since the preview draws its portraits again instead of reading the files.
void addAvatarJobs(std::vector<Job>& jobs, const std::vector<Robot>& robots) {
  for (const Robot& r : robots) {
    const int id = r.id;
    jobs.push_back({"Avatar/U_" + std::to_string(id), [id](Context& ctx) {
                      writePng(ctx.out / "Avatar" / ("U_" + std::to_string(id) + ".png"), drawAvatar(id));
                    }});
  }
  jobs.push_back({"ui/default_profile", [](Context& ctx) {
                    writePng(ctx.out / "ui" / "default_profile.png", drawDefaultProfile());
                  }});
  // The list is captured by value, like the id above, because a job may run after the caller's
  // list is gone.
  jobs.push_back({"preview/avatars", [robots](Context& ctx) {
                    // Rounds up with one extra cell for the default picture: 19 robots give 29 /
                    // 10 = 2 rows, 20 give 3, and an empty list still gives 1.
                    const int cols = 10, rows = (static_cast<int>(robots.size()) + 1 + cols - 1) / cols;
                    Canvas sheet(cols * 100, rows * 100);
                    sheet.fill(Path().rect(0, 0, cols * 100.f, rows * 100.f), solid(hex(0x1E6B3A)));
                    int i = 0;
                    for (const Robot& r : robots) {
                      // Each 100 pixel cell holds a 92 pixel portrait with a margin of 4; i = 12
                      // lands at (204, 104).
                      sheet.draw(drawAvatar(r.id), Affine::translate(4 + (i % cols) * 100.f, 4 + (i / cols) * 100.f) *
                                                       Affine::scale(92.f / kSize));
                      ++i;
                    }
                    // i now equals the number of robots, so this takes the cell after the last
                    // one.
                    sheet.draw(drawDefaultProfile(), Affine::translate(4 + (i % cols) * 100.f, 4 + (i / cols) * 100.f) *
                                                         Affine::scale(92.f / kSize));
                    writePng(ctx.out / "preview_avatars.png", sheet);
                  }});
}

}  // namespace assets
