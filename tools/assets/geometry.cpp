/*
 * Stores vector outlines as command lists and turns them into polylines. The builder calls append
 * commands without sampling anything; flatten later maps the control points through an Affine and
 * samples the curves there, so the number of segments follows the size after the transform. The
 * shape helpers end up in the same few basic commands, and append copies in another path's
 * commands already transformed. Products of transforms read right to left, so the rightmost factor
 * acts on the point first.
 */
#include "tools/assets/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

Vec lerp(Vec a, Vec b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Affine Affine::translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
Affine Affine::scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
// With y growing downwards a positive angle turns clockwise on screen: a quarter turn takes (1,
// 0), pointing right, to (0, 1), pointing down.
Affine Affine::rotate(float r) {
  const float c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}
Affine Affine::rotateAbout(float r, float cx, float cy) {
  return translate(cx, cy) * rotate(r) * translate(-cx, -cy);
}
Vec Affine::apply(Vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
// A singular matrix has no inverse; id = 0 then makes the result all zero, which sends each point
// to the origin instead of producing infinities. The offset is computed last because it uses the
// inverted linear part: for x' = 2x + 10, r.a is 0.5 and r.e is -5.
Affine Affine::inverse() const {
  const float det = a * d - b * c;
  const float id = det == 0 ? 0 : 1 / det;
  Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
  r.e = -(r.a * e + r.c * f);
  r.f = -(r.b * e + r.d * f);
  return r;
}
// Square root of the area factor, so scale(2, 8) gives 4; fabs makes a mirrored transform count
// like an unmirrored one.
float Affine::meanScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

Affine operator*(const Affine& o, const Affine& i) {
  return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b, o.a * i.c + o.c * i.d,
          o.b * i.c + o.d * i.d, o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

Path& Path::moveTo(float x, float y) {
  commands_.push_back({Op::Move, {{x, y}, {}, {}}});
  return *this;
}
Path& Path::lineTo(float x, float y) {
  commands_.push_back({Op::Line, {{x, y}, {}, {}}});
  return *this;
}
Path& Path::quadTo(float cx, float cy, float x, float y) {
  commands_.push_back({Op::Quad, {{cx, cy}, {x, y}, {}}});
  return *this;
}
Path& Path::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  commands_.push_back({Op::Cubic, {{c1x, c1y}, {c2x, c2y}, {x, y}}});
  return *this;
}
Path& Path::close() {
  commands_.push_back({Op::Close, {}});
  return *this;
}

Path& Path::rect(float x, float y, float w, float h, bool hole) {
  return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, hole);
}

Path& Path::roundRect(float x, float y, float w, float h, float r, bool hole) {
  // Keeps the corners of one side from overlapping: a 40 x 12 box asked for radius 10 gets 6,
  // which makes its short ends half circles.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) return rect(x, y, w, h, hole);
  const float k = 0.5523f * r;  // cubic approximation of a quarter circle
  Path p;
  p.moveTo(x + r, y)
      .lineTo(x + w - r, y)
      .cubicTo(x + w - r + k, y, x + w, y + r - k, x + w, y + r)
      .lineTo(x + w, y + h - r)
      .cubicTo(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h)
      .lineTo(x + r, y + h)
      .cubicTo(x + r - k, y + h, x, y + h - r + k, x, y + h - r)
      .lineTo(x, y + r)
      .cubicTo(x, y + r - k, x + r - k, y, x + r, y)
      .close();
  // The mirror sends x to 2 * x0 + w - x: with x0 = 10 and w = 30 the edges at 10 and 40 swap
  // places.
  if (hole) {
    // Mirror horizontally about the rect's centre: same outline, opposite winding.
    return append(p, Affine::translate(2 * x + w, 0) * Affine::scale(-1, 1));
  }
  return append(p);
}

Path& Path::ellipse(float cx, float cy, float rx, float ry, bool hole) {
  const float k = 0.5523f;
  // With s = -1 the contour leaves the top point towards the left instead of the right, which
  // reverses the winding without changing the outline.
  const float s = hole ? -1.f : 1.f;
  moveTo(cx, cy - ry);
  cubicTo(cx + s * rx * k, cy - ry, cx + s * rx, cy - ry * k, cx + s * rx, cy);
  cubicTo(cx + s * rx, cy + ry * k, cx + s * rx * k, cy + ry, cx, cy + ry);
  cubicTo(cx - s * rx * k, cy + ry, cx - s * rx, cy + ry * k, cx - s * rx, cy);
  cubicTo(cx - s * rx, cy - ry * k, cx - s * rx * k, cy - ry, cx, cy - ry);
  return close();
}

Path& Path::polygon(const std::vector<Vec>& pts, bool hole) {
  if (pts.empty()) return *this;
  if (!hole) {
    moveTo(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
  } else {
    moveTo(pts.back().x, pts.back().y);
    // The test reads i before lowering it, so index 0 is still visited and the unsigned counter
    // never indexes after wrapping. Four points run 3, 2, 1, 0.
    for (size_t i = pts.size() - 1; i-- > 0;) lineTo(pts[i].x, pts[i].y);
  }
  return close();
}

Path& Path::star(float cx, float cy, float outer, float inner, int points, float rotation,
                 bool hole) {
  // Tips and notches alternate, spaced pi / points apart: five points give ten vertices 36 degrees
  // apart.
  std::vector<Vec> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = rotation + static_cast<float>(i) * std::numbers::pi_v<float> / points;
    pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
  }
  return polygon(pts, hole);
}

Path& Path::append(const Path& other, const Affine& t) {
  // The command is copied so that the source path stays unchanged. All three slots are transformed
  // whatever the op, as flatten ignores the unused ones. `other` must not be this same path,
  // because push_back may move the vector being walked.
  for (Command c : other.commands_) {
    for (Vec& p : c.p) p = t.apply(p);
    commands_.push_back(c);
  }
  return *this;
}

// `last` is the pen position, already transformed. Begin each subpath with moveTo: after a close
// the current contour is empty, and a curve adds its samples but not its start point.
std::vector<Contour> Path::flatten(const Affine& t) const {
  std::vector<Contour> out;
  Contour cur;
  Vec last{};
  // Drops contours of fewer than two points, such as a lone moveTo. A closed contour does not get
  // its first point repeated; whoever reads it must wrap round from the last point.
  auto flush = [&](bool closed) {
    if (cur.pts.size() >= 2) {
      cur.closed = closed;
      out.push_back(std::move(cur));
    }
    cur = {};
  };
  // About one segment per 1.5 units of control polygon, within limits: a length of 60 gives 40
  // segments, 3 gives the minimum 3 and 300 stops at 96.
  auto steps = [](float len) { return std::clamp(static_cast<int>(len / 1.5f), 3, 96); };
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::Move:
        flush(false);
        last = t.apply(c.p[0]);
        cur.pts.push_back(last);
        break;
      case Op::Line:
        last = t.apply(c.p[0]);
        cur.pts.push_back(last);
        break;
      case Op::Quad: {
        const Vec p1 = t.apply(c.p[0]), p2 = t.apply(c.p[1]);
        const int n = steps(length(p1 - last) + length(p2 - p1));
        const Vec p0 = last;
        // Starts at 1 because the previous command already stored p0; the last step has u = 1 and
        // lands on the end point.
        for (int i = 1; i <= n; ++i) {
          const float u = static_cast<float>(i) / n;
          cur.pts.push_back(lerp(lerp(p0, p1, u), lerp(p1, p2, u), u));
        }
        last = p2;
        break;
      }
      case Op::Cubic: {
        const Vec p1 = t.apply(c.p[0]), p2 = t.apply(c.p[1]), p3 = t.apply(c.p[2]);
        const Vec p0 = last;
        const int n = steps(length(p1 - p0) + length(p2 - p1) + length(p3 - p2));
        for (int i = 1; i <= n; ++i) {
          const float u = static_cast<float>(i) / n, v = 1 - u;
          cur.pts.push_back(p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) +
                        p3 * (u * u * u));
        }
        last = p3;
        break;
      }
      case Op::Close:
        flush(true);
        break;
    }
  }
  // Emits a last subpath that was never closed.
  flush(false);
  return out;
}

}  // namespace assets
