// An RGBA float canvas with source-over compositing of painted masks.
// Colours are straight alpha in 0..1; the canvas keeps premultiplied values
// so layers composite without dark fringes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assets/mask.h"

namespace assets {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB
Color hex(uint32_t rgb, float alpha = 1);
Color mix(Color a, Color b, float t);
Color withAlpha(Color c, float a);
Color lighter(Color c, float amount);  // towards white
Color darker(Color c, float amount);   // towards black

// A colour for every point of the canvas (pixel centres are at +0.5).
using Paint = std::function<Color(float x, float y)>;

struct Stop {
  float at;
  Color color;
};

Paint solid(Color c);
Paint linear(Vec from, Vec to, std::vector<Stop> stops);
Paint radial(Vec centre, float rx, float ry, std::vector<Stop> stops);
inline Paint radial(Vec centre, float r, std::vector<Stop> stops) {
  return radial(centre, r, r, std::move(stops));
}
// Multiplies a paint's brightness by deterministic fine grain (felt, wood).
Paint grained(Paint base, float amount, uint32_t seed, float cell = 1);

// Deterministic value noise in 0..1 (smooth between lattice points `cell` apart).
float valueNoise(float x, float y, float cell, uint32_t seed);
float hashNoise(int x, int y, uint32_t seed);

class Canvas {
 public:
  Canvas(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }

  void fill(const Mask& m, const Paint& p, float opacity = 1);
  void fill(const Path& path, const Paint& p, const Affine& t = {}, float opacity = 1);
  void stroke(const Path& path, float width, const Paint& p, const Affine& t = {},
              float opacity = 1);
  // A soft shadow of the shape, blurred by `radius` and moved by `offset`.
  void shadow(const Path& path, Color c, float radius, Vec offset, const Affine& t = {});
  void shadow(const Mask& m, Color c, float radius, Vec offset);
  // Another canvas drawn through `t` (source to this canvas), bilinear.
  void draw(const Canvas& src, const Affine& t, float opacity = 1);
  // Keep only what lies inside the mask (destination-in).
  void clip(const Mask& m);

  // The first `left` and the last `right` columns side by side: a 9-slice
  // whose middle columns are all alike, narrowed (stretched, it shows the same).
  Canvas withoutMiddle(int left, int right) const;

  Color pixel(int x, int y) const;  // straight alpha
  std::vector<uint8_t> rgba8() const;
  Mask alpha() const;

 private:
  struct Px {
    float r, g, b, a;  // premultiplied
  };
  Px sample(float x, float y) const;
  int w_, h_;
  std::vector<Px> px_;
};

}  // namespace assets
