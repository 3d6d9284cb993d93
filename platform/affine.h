// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
// Element transforms compose as parent * child; the scene maps world (design)
// units to pixels with one more of these at draw time.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace platform {

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine rotationDegrees(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 origin() const { return {tx, ty}; }
  float determinant() const { return a * d - b * c; }
  // A card turned edge-on (cos 90 deg ~ 4e-8) counts as flat.
  bool invertible() const { return std::fabs(determinant()) > 1e-6f; }

  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  // Identity when not invertible (a squashed-flat card is hit nowhere anyway).
  Affine inverse() const {
    const float det = determinant();
    if (std::fabs(det) <= 1e-12f) return {};
    const float inv = 1.0f / det;
    Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

}  // namespace platform
