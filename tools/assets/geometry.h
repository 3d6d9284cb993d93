// Points, affine transforms and vector paths for the asset painter.
// Paths keep their curves until they are flattened under a transform, so a
// shape designed in a unit box stays smooth at whatever size it is drawn.
// Every closed primitive is wound clockwise on screen (y grows downwards);
// pass hole = true to wind it the other way and cut it out of a fill.
#pragma once

#include <vector>

namespace assets {

struct Vec {
  float x = 0, y = 0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
Vec lerp(Vec a, Vec b, float t);
float length(Vec v);

// x' = a*x + c*y + e, y' = b*x + d*y + f
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine translate(float x, float y);
  static Affine scale(float sx, float sy);
  static Affine scale(float s) { return scale(s, s); }
  static Affine rotate(float radians);
  // Rotation by `radians` about the point (cx, cy).
  static Affine rotateAbout(float radians, float cx, float cy);
  Vec apply(Vec p) const;
  Affine inverse() const;
  float meanScale() const;
};

// this * other: apply `other` first, then this.
Affine operator*(const Affine& outer, const Affine& inner);

struct Contour {
  std::vector<Vec> pts;
  bool closed = false;  // open ones are still closed when filled
};

class Path {
 public:
  Path& moveTo(float x, float y);
  Path& lineTo(float x, float y);
  Path& quadTo(float cx, float cy, float x, float y);
  Path& cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  Path& close();

  Path& rect(float x, float y, float w, float h, bool hole = false);
  Path& roundRect(float x, float y, float w, float h, float r, bool hole = false);
  Path& ellipse(float cx, float cy, float rx, float ry, bool hole = false);
  Path& circle(float cx, float cy, float r, bool hole = false) { return ellipse(cx, cy, r, r, hole); }
  Path& polygon(const std::vector<Vec>& points, bool hole = false);
  // A star of `points` tips starting straight up, rotated by `rotation` radians.
  Path& star(float cx, float cy, float outer, float inner, int points, float rotation = 0,
             bool hole = false);
  Path& append(const Path& other, const Affine& transform = {});

  // Polylines in pixel space; open subpaths are closed implicitly.
  std::vector<Contour> flatten(const Affine& transform = {}) const;
  bool empty() const { return commands_.empty(); }

 private:
  enum class Op { Move, Line, Quad, Cubic, Close };
  struct Command {
    Op op;
    Vec p[3];
  };
  std::vector<Command> commands_;
};

}  // namespace assets
