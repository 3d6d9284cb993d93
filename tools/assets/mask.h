// Coverage masks: the anti-aliased rasterizer and the operations on its output.
// The rasterizer accumulates the exact area each edge covers in every pixel
// (signed, per scanline), so edges are smooth without supersampling.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/assets/geometry.h"

namespace assets {

enum class FillRule {
  NonZero,  // holes are contours wound the other way
  EvenOdd,
  Union,    // every contour adds, whatever its winding
};

class Mask {
 public:
  Mask() = default;
  Mask(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  float at(int x, int y) const { return v_[static_cast<std::size_t>(y) * w_ + x]; }
  float& at(int x, int y) { return v_[static_cast<std::size_t>(y) * w_ + x]; }
  // Sampled with bilinear filtering; zero outside.
  float sample(float x, float y) const;

  void multiply(const Mask& other);  // intersection
  void unite(const Mask& other);     // max
  void subtract(const Mask& other);
  void invert();
  void scale(float s);

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> v_;
};

Mask rasterize(const Path& path, int w, int h, const Affine& t = {},
               FillRule rule = FillRule::NonZero);
// Outline of the path's contours as a band `width` wide, with round joins.
Mask strokeMask(const Path& path, float width, int w, int h, const Affine& t = {},
                float dash = 0, float gap = 0);
// Gaussian-like blur (three box passes).
Mask blur(const Mask& m, float radius);
// The part of a w x h image that a srcW x srcH picture covers when drawn through `t`.
struct Box {
  int x0, y0, x1, y1;
};
Box destinationBox(int srcW, int srcH, const Affine& t, int w, int h);
// `src` drawn through `t` (source to destination) into a mask of w x h.
Mask transformed(const Mask& src, int w, int h, const Affine& t);
// Same-size copy moved by (dx, dy) pixels.
Mask shifted(const Mask& m, float dx, float dy);

}  // namespace assets
