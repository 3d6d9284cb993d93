/*
 * Paints shapes, soft shadows and other canvases onto a grid of float pixels, and turns the result
 * into 8-bit RGBA. A Paint is a function from a position to a colour; a mask says how much of each
 * pixel it covers, and the mask form of fill blends the two over what is already there. Path
 * fills, strokes and shadows all end in that fill, while draw resamples another canvas and blends
 * it itself. Pixels are stored with colour already multiplied by alpha, and every step that
 * blends, scales or reads them relies on this. The noise depends only on position and seed, so a
 * picture comes out the same each time.
 */
#include "tools/assets/canvas.h"

#include <algorithm>
#include <cmath>

namespace assets {

// Takes 0xRRGGBB: 0x1D3440 has red 0x1D, which is 29 / 255, about 0.114.
Color hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
          alpha};
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// The white it mixes towards carries c's own alpha, so only the colour changes; darker does the
// same with black.
Color lighter(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darker(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

Paint solid(Color c) {
  return [c](float, float) { return c; };
}

namespace {
// Needs at least one stop, in rising order of position. Outside the stops the nearest end colour
// holds. With stops at 0 and 0.8, t = 0.2 gives u = 0.25, which the smoothstep turns into a mix of
// about 0.156.
Color atStops(const std::vector<Stop>& stops, float t) {
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      const float u = span <= 0 ? 1 : (t - stops[i - 1].at) / span;
      // Smoothstep between stops hides the banding of straight ramps.
      return mix(stops[i - 1].color, stops[i].color, u * u * (3 - 2 * u));
    }
  }
  return stops.back().color;
}

// The shifts carry high bits down and the multiplications carry low bits up, so neighbouring
// inputs give unrelated results. Unsigned overflow simply wraps.
uint32_t mixBits(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}
}  // namespace

// Projects the point onto the line between the ends: t is 0 at from, 1 at to, and constant across
// the line. From (0, 0) to (0, 720), a point at y = 180 gives 0.25 whatever its x.
Paint linear(Vec from, Vec to, std::vector<Stop> stops) {
  const Vec d = to - from;
  // Keeps the division defined when both ends are the same point.
  const float len2 = std::max(1e-6f, d.x * d.x + d.y * d.y);
  return [=](float x, float y) {
    const float t = ((x - from.x) * d.x + (y - from.y) * d.y) / len2;
    return atStops(stops, t);
  };
}

// t is 1 on the ellipse with radii rx and ry, neither of which may be zero.
Paint radial(Vec c, float rx, float ry, std::vector<Stop> stops) {
  return [=](float x, float y) {
    const float dx = (x - c.x) / rx, dy = (y - c.y) / ry;
    return atStops(stops, std::sqrt(dx * dx + dy * dy));
  };
}

float hashNoise(int x, int y, uint32_t seed) {
  // y is hashed with the seed before x joins in, so swapping x and y gives a different value.
  const uint32_t h = mixBits(static_cast<uint32_t>(x) * 0x9e3779b1U ^
                             mixBits(static_cast<uint32_t>(y) * 0x85ebca77U ^ seed));
  // A float holds 24 bits exactly, so the result runs from 0 to 1 with both ends possible.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Blends the hashes at the four corners of the surrounding cell, which must not have size zero.
// With cell 10, x = 25 lies halfway between columns 2 and 3.
float valueNoise(float x, float y, float cell, uint32_t seed) {
  x /= cell;
  y /= cell;
  // floor, not a plain cast, keeps the fractions within 0 to 1 for negative positions too: -0.5
  // belongs to column -1.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = hashNoise(x0, y0, seed), b = hashNoise(x0 + 1, y0, seed);
  const float c = hashNoise(x0, y0 + 1, seed), d = hashNoise(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

Paint grained(Paint base, float amount, uint32_t seed, float cell) {
  return [=](float x, float y) {
    Color c = base(x, y);
    const float n = cell <= 1 ? hashNoise(static_cast<int>(x), static_cast<int>(y), seed)
                              : valueNoise(x, y, cell, seed);
    // Noise from 0 to 1 becomes a brightness factor from 1 - amount to 1 + amount, so 0.1 gives
    // 0.9 to 1.1. One factor for all three channels keeps the hue until a channel clamps.
    const float k = 1 + (n - 0.5f) * 2 * amount;
    return Color{std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f),
                 std::clamp(c.b * k, 0.f, 1.f), c.a};
  };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Px{0, 0, 0, 0}) {}

void Canvas::fill(const Mask& m, const Paint& p, float opacity) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const float cov = m.at(x, y) * opacity;
      // This is about a quarter of one 8-bit step, too little to see, and skipping it also saves
      // calling the paint.
      if (cov <= 1.f / 1024) continue;
      const Color c = p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float a = std::clamp(c.a * cov, 0.f, 1.f);
      Px& d = px_[static_cast<size_t>(y) * w_ + x];
      // The paint's colour is multiplied by its alpha here, which keeps the stored pixel
      // premultiplied. Half-transparent white on an empty pixel stores 0.5 in all four channels; a
      // second coat makes them 0.75.
      d.r = c.r * a + d.r * (1 - a);
      d.g = c.g * a + d.g * (1 - a);
      d.b = c.b * a + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
  }
}

void Canvas::fill(const Path& path, const Paint& p, const Affine& t, float opacity) {
  fill(rasterize(path, w_, h_, t), p, opacity);
}

void Canvas::stroke(const Path& path, float width, const Paint& p, const Affine& t,
                    float opacity) {
  fill(strokeMask(path, width, w_, h_, t), p, opacity);
}

void Canvas::shadow(const Path& path, Color c, float radius, Vec offset, const Affine& t) {
  // The offset is applied after t, so it is measured in canvas pixels whatever t scales or
  // rotates. The empty offset passed on avoids moving the shadow twice.
  shadow(rasterize(path, w_, h_, Affine::translate(offset.x, offset.y) * t), c, radius, {});
}

// Paints straight away, so it must be called before the shape that should lie on top.
void Canvas::shadow(const Mask& m, Color c, float radius, Vec offset) {
  const Mask moved = offset.x == 0 && offset.y == 0 ? m : shifted(m, offset.x, offset.y);
  fill(blur(moved, radius), solid(c));
}

Canvas::Px Canvas::sample(float x, float y) const {
  // Pixel centres lie at half positions, so sampling (3.5, 2.5) returns pixel (3, 2) unblended.
  // Neighbours beyond the edge count as transparent, which softens the border of a rotated
  // picture.
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto get = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= w_ || py >= h_) return Px{0, 0, 0, 0};
    return px_[static_cast<size_t>(py) * w_ + px];
  };
  const Px a = get(x0, y0), b = get(x0 + 1, y0), c = get(x0, y0 + 1), d = get(x0 + 1, y0 + 1);
  auto bl = [&](float pa, float pb, float pc, float pd) {
    return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
  };
  return {bl(a.r, b.r, c.r, d.r), bl(a.g, b.g, c.g, d.g), bl(a.b, b.b, c.b, d.b),
          bl(a.a, b.a, c.a, d.a)};
}

// Goes over the destination pixels and maps each back into src, so enlarging leaves no holes. t
// must be invertible, and src must be a different canvas because pixels are written while src is
// still being read.
void Canvas::draw(const Canvas& src, const Affine& t, float opacity) {
  const Affine inv = t.inverse();
  // Shrinking by more than 2x needs a pre-filter, so sample a box of taps.
  const float shrink = 1 / std::max(1e-3f, t.meanScale());
  // At scale 0.5 this gives 2 x 2 taps, which land on the centres of four source pixels and
  // average them. The limit of 6 keeps the cost to 36 samples per pixel.
  const int taps = std::clamp(static_cast<int>(std::ceil(shrink)), 1, 6);
  const Box box = destinationBox(src.w_, src.h_, t, w_, h_);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      Px acc{0, 0, 0, 0};
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          const float ox = (static_cast<float>(i) + 0.5f) / taps, oy = (static_cast<float>(j) + 0.5f) / taps;
          const Vec s = inv.apply({static_cast<float>(x) + ox, static_cast<float>(y) + oy});
          const Px p = src.sample(s.x, s.y);
          acc.r += p.r;
          acc.g += p.g;
          acc.b += p.b;
          acc.a += p.a;
        }
      }
      const float n = static_cast<float>(taps * taps);
      // The sums are already premultiplied, so one factor both averages the taps and applies the
      // opacity.
      const float k = opacity / n;
      const float a = acc.a * k;
      if (a <= 1.f / 1024) continue;
      Px& d = px_[static_cast<size_t>(y) * w_ + x];
      d.r = acc.r * k + d.r * (1 - a);
      d.g = acc.g * k + d.g * (1 - a);
      d.b = acc.b * k + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
  }
}

void Canvas::clip(const Mask& m) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      Px& d = px_[static_cast<size_t>(y) * w_ + x];
      const float k = m.at(x, y);
      // All four channels shrink together; scaling alpha alone would brighten the colour once it
      // is divided out.
      d = {d.r * k, d.g * k, d.b * k, d.a * k};
    }
  }
}

// Returns the colour with alpha divided out again. The position is not checked and must lie on the
// canvas.
Color Canvas::pixel(int x, int y) const {
  const Px p = px_[static_cast<size_t>(y) * w_ + x];
  if (p.a <= 0) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  auto q = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Px p = px_[i];
    const uint8_t a = q(p.a);
    // An alpha that rounds to 0 writes four zero bytes, which also avoids dividing by zero.
    // Otherwise a stored 0.25 at alpha 0.5 becomes colour 0.5, written as 128.
    if (a == 0) {
      out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
      continue;
    }
    out[i * 4 + 0] = q(p.r / p.a);
    out[i * 4 + 1] = q(p.g / p.a);
    out[i * 4 + 2] = q(p.b / p.a);
    out[i * 4 + 3] = a;
  }
  return out;
}

// Joins the leftmost and rightmost columns and drops those between, for pictures whose middle can
// be stretched. Neither side may exceed the width.
Canvas Canvas::withoutMiddle(int left, int right) const {
  Canvas out(left + right, h_);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < out.w_; ++x) {
      // Counts back from the right edge: with width 100, left 10 and right 20, column 10 comes
      // from 80 and column 29 from 99.
      const int from = x < left ? x : w_ - (out.w_ - x);
      out.px_[static_cast<size_t>(y) * out.w_ + x] = px_[static_cast<size_t>(y) * w_ + from];
    }
  }
  return out;
}

// Gives a drawn picture's outline as a mask, so that it can cast a shadow like any shape.
Mask Canvas::alpha() const {
  Mask m(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) m.at(x, y) = px_[static_cast<size_t>(y) * w_ + x].a;
  return m;
}

}  // namespace assets
