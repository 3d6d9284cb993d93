/*
 * Turns vector outlines into per-pixel coverage from 0 to 1, then combines, blurs and moves the
 * results. A fill flattens its path, deposits the signed area of each edge in a scratch buffer,
 * and a running sum along each row turns those deposits into antialiased coverage. Strokes are
 * broken into quads and discs that go through the same rasterizer. Blurring and transforming
 * return new masks, while the combining methods change the left mask in place and need both masks
 * to have the same size.
 */
#include "tools/assets/mask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

Mask::Mask(int w, int h) : w_(w), h_(h), v_(static_cast<size_t>(w) * h, 0.f) {}

// Pixel centres lie at half coordinates, hence the shift: x = 3.5 reads pixel 3 alone, x = 4
// averages pixels 3 and 4. Neighbours outside the mask count as 0, so borders fade out. floor is
// needed because a plain cast would round -0.3 to 0 instead of -1.
float Mask::sample(float x, float y) const {
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto get = [&](int px, int py) {
    return px < 0 || py < 0 || px >= w_ || py >= h_ ? 0.f : at(px, py);
  };
  return (get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx) * (1 - fy) +
         (get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx) * fy;
}

void Mask::multiply(const Mask& o) {
  for (size_t i = 0; i < v_.size(); ++i) v_[i] *= o.v_[i];
}
// Max instead of a sum keeps overlapping shapes at 1 or less.
void Mask::unite(const Mask& o) {
  for (size_t i = 0; i < v_.size(); ++i) v_[i] = std::max(v_[i], o.v_[i]);
}
// Keeps the share that `o` leaves uncovered: 0.8 cut by 0.25 becomes 0.6, and full coverage in `o`
// clears the pixel.
void Mask::subtract(const Mask& o) {
  for (size_t i = 0; i < v_.size(); ++i) v_[i] *= 1 - o.v_[i];
}
void Mask::invert() {
  for (float& v : v_) v = 1 - v;
}
void Mask::scale(float s) {
  for (float& v : v_) v = std::clamp(v * s, 0.f, 1.f);
}

namespace {

// Deposits one edge's signed area into the accumulation rows (stride w + 2).
void accumulateEdge(std::vector<float>& acc, int w, int h, Vec p0, Vec p1, float sign) {
  // Horizontal edges span no height and so add no area; returning here also avoids dividing by
  // zero for dxdy.
  if (p0.y == p1.y) return;
  float dir = sign;
  // The edge is walked downwards, and dir remembers its original direction. The opposite signs of
  // a shape's left and right sides make the running sum return to zero past the shape.
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -dir;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  const int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
  const int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
  // x may be clamped to exactly w, and the narrow case below then writes to column w + 1; the two
  // spare columns take those deposits.
  const int stride = w + 2;
  const float fw = static_cast<float>(w);
  for (int y = yStart; y < yEnd; ++y) {
    const float top = std::max(static_cast<float>(y), p0.y);
    const float bottom = std::min(static_cast<float>(y + 1), p1.y);
    const float dy = bottom - top;
    if (dy <= 0) continue;
    const float x = std::clamp(p0.x + (top - p0.y) * dxdy, 0.f, fw);
    const float xnext = std::clamp(p0.x + (bottom - p0.y) * dxdy, 0.f, fw);
    const float d = dy * dir;
    float* row = acc.data() + static_cast<size_t>(y) * stride;
    const float x0 = std::min(x, xnext), x1 = std::max(x, xnext);
    const float x0floor = std::floor(x0);
    const int x0i = static_cast<int>(x0floor);
    const float x1ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1ceil);
    // The edge stays within one pixel column in this row. Its mean x splits the deposit: at 0.25
    // into the pixel with d = 1, this column gets 0.75 and the next 0.25, so the running sum reads
    // 0.75 here and 1 from there on.
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x + xnext) - x0floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      // The edge crosses several columns. a0 and am are the partial areas in the first and last,
      // and the deposits add up to d. From x = 0 to 2 with d = 1 they are 0.25, 0.5 and 0.25,
      // which sum to coverages of 0.25, 0.75 and 1.
      const float s = 1 / (x1 - x0);
      const float x0f = x0 - x0floor;
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = x1 - x1ceil + 1;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        // For three or more columns, a1 and a2 are the coverage reached after the second column
        // and before the last crossed one; the columns between rise by a constant s.
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
  }
}

// Shoelace sum. It is positive for contours that run clockwise on screen, since y grows downwards.
float signedArea(const std::vector<Vec>& pts) {
  float a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec p = pts[i], q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Rasterizes into `out` over the contours' bounding box only; merge by max
// when `merge` is set (stroke pieces), otherwise overwrite.
void rasterizeInto(Mask& out, const std::vector<Contour>& contours, FillRule rule, bool merge) {
  const int W = out.width(), H = out.height();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Contour& c : contours) {
    for (Vec p : c.pts) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  }
  const int bx0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
  const int by0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
  const int bx1 = std::min(W, static_cast<int>(std::ceil(maxX)) + 1);
  const int by1 = std::min(H, static_cast<int>(std::ceil(maxY)) + 1);
  // A shape wholly outside the mask leaves `out` untouched.
  if (bx1 <= bx0 || by1 <= by0) return;
  const int w = bx1 - bx0, h = by1 - by0;
  const int stride = w + 2;
  std::vector<float> acc(static_cast<size_t>(stride) * h, 0.f);
  const Vec origin{static_cast<float>(bx0), static_cast<float>(by0)};
  // Edges left of the box still count: clamping x to the box keeps their coverage.
  for (const Contour& c : contours) {
    // Union flips contours of negative area so that overlaps add up, and are clamped to 1 below,
    // instead of cancelling. A contour wound as a hole is therefore filled too under this rule.
    const float sign = rule == FillRule::Union && signedArea(c.pts) < 0 ? -1.f : 1.f;
    for (size_t i = 0; i < c.pts.size(); ++i) {
      accumulateEdge(acc, w, h, c.pts[i] - origin, c.pts[(i + 1) % c.pts.size()] - origin, sign);
    }
  }
  for (int y = 0; y < h; ++y) {
    float sum = 0;
    const float* row = acc.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      sum += row[x];
      // Reversed winding makes the sum negative, so its size is what counts. Even-odd then folds
      // it back every two layers: 1.3 becomes 0.7 and 2 becomes 0.
      float v = std::fabs(sum);
      if (rule == FillRule::EvenOdd) {
        v = std::fmod(v, 2.f);
        if (v > 1) v = 2 - v;
      }
      v = std::min(1.f, v);
      float& dst = out.at(bx0 + x, by0 + y);
      dst = merge ? std::max(dst, v) : v;
    }
  }
}

Mask rasterizeContours(const std::vector<Contour>& contours, int w, int h, FillRule rule) {
  Mask m(w, h);
  if (w > 0 && h > 0) rasterizeInto(m, contours, rule, false);
  return m;
}

// Rectangle reaching hw to each side of the segment; n is the normal scaled to that length.
// Segments of almost no length are skipped, as dividing by len would blow up, and the discs still
// mark the spot.
void addQuad(std::vector<Contour>& out, Vec a, Vec b, float hw) {
  const Vec d = b - a;
  const float len = length(d);
  if (len < 1e-4f) return;
  const Vec n{-d.y / len * hw, d.x / len * hw};
  out.push_back({{a + n, b + n, b - n, a - n}, true});
}

// The number of sides follows the radius: r = 7 gives 14 sides, while small discs keep at least 8
// and large ones stop at 48.
void addDisc(std::vector<Contour>& out, Vec c, float r) {
  Contour disc;
  const int n = std::clamp(static_cast<int>(r * 2), 8, 48);
  for (int i = 0; i < n; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
    disc.pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  disc.closed = true;
  out.push_back(std::move(disc));
}

}  // namespace

Mask rasterize(const Path& path, int w, int h, const Affine& t, FillRule rule) {
  return rasterizeContours(path.flatten(t), w, h, rule);
}

// The path is transformed before it is widened, so width, dash and gap are in output pixels and do
// not scale with t. The discs give round joints and ends.
Mask strokeMask(const Path& path, float width, int w, int h, const Affine& t, float dash,
                float gap) {
  const float hw = width * 0.5f;
  Mask out(w, h);
  // Each segment is rasterized as its own union piece; pieces of one stroke
  // overlap at the joints, so they are merged by max instead of summed.
  for (const Contour& c : path.flatten(t)) {
    std::vector<Contour> pieces;
    std::vector<Vec> pts = c.pts;
    // Repeating the first point adds the closing segment. flatten never returns a contour of fewer
    // than two points, so front() is valid.
    if (c.closed) pts.push_back(pts.front());
    float along = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec a = pts[i], b = pts[i + 1];
      if (dash > 0) {
        // Split the segment into the parts that fall on dashes.
        const float len = length(b - a);
        float pos = 0;
        while (pos < len) {
          // With dash 6 and gap 4 the period is 10; at distance 8 the phase lies in the gap and
          // the step is 2, up to the next dash. `along` carries the distance across corners so the
          // pattern does not restart at each segment. The end discs lengthen a dash by hw both
          // ways, so gaps look shorter by the stroke width.
          const float period = dash + gap;
          const float phase = std::fmod(along + pos, period);
          const float step = std::min(len - pos, phase < dash ? dash - phase : period - phase);
          if (phase < dash) {
            const Vec s = lerp(a, b, pos / len), e = lerp(a, b, (pos + step) / len);
            addQuad(pieces, s, e, hw);
            addDisc(pieces, s, hw);
            addDisc(pieces, e, hw);
          }
          pos += step;
        }
        along += len;
        continue;
      }
      addQuad(pieces, a, b, hw);
      addDisc(pieces, a, hw);
    }
    // Each solid segment placed a disc at its start only, so the final point still lacks one.
    // Dashes already have theirs at both ends.
    if (dash <= 0 && !pts.empty()) addDisc(pieces, pts.back(), hw);
    for (const Contour& piece : pieces) rasterizeInto(out, {piece}, FillRule::Union, true);
  }
  return out;
}

Mask blur(const Mask& m, float radius) {
  const int w = m.width(), h = m.height();
  if (radius <= 0.5f) return m;
  // Three box passes of this width approximate a Gaussian of sigma ~ radius / 2.
  const int r = std::max(1, static_cast<int>(std::lround(radius / 2)));
  // Only the covered area and the spread around it need work.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m.at(x, y) > 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return m;
  // Three passes reaching r pixels each spread coverage by 3 * r, with one to spare: radius 16
  // gives r = 8 and a border of 25. A smaller border would cut the blur off.
  const int spread = 3 * r + 1;
  x0 = std::max(0, x0 - spread);
  y0 = std::max(0, y0 - spread);
  x1 = std::min(w - 1, x1 + spread);
  y1 = std::min(h - 1, y1 + spread);
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  std::vector<float> a(static_cast<size_t>(bw) * bh), b(a.size());
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) a[static_cast<size_t>(y) * bw + x] = m.at(x0 + x, y0 + y);
  const float inv = 1.f / static_cast<float>(2 * r + 1);
  // One box pass along rows (step 1) or columns (step bw) of the box.
  auto pass = [&](const std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
    const int n = horizontal ? bw : bh, lines = horizontal ? bh : bw;
    const size_t step = horizontal ? 1 : static_cast<size_t>(bw);
    for (int l = 0; l < lines; ++l) {
      const size_t base = horizontal ? static_cast<size_t>(l) * bw : static_cast<size_t>(l);
      auto get = [&](int i) { return i < 0 || i >= n ? 0.f : src[base + static_cast<size_t>(i) * step]; };
      // A sliding window: the sum is built once per line, then each step adds the entering sample
      // and drops the leaving one, so the cost does not grow with r. Samples beyond the box read
      // as 0.
      float sum = 0;
      for (int i = -r; i <= r; ++i) sum += get(i);
      for (int i = 0; i < n; ++i) {
        dst[base + static_cast<size_t>(i) * step] = sum * inv;
        sum += get(i + r + 1) - get(i - r);
      }
    }
  };
  // Rows go from a to b and columns back from b to a, so the result is in a after each round.
  for (int i = 0; i < 3; ++i) {
    pass(a, b, true);
    pass(b, a, false);
  }
  Mask out(w, h);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) out.at(x0 + x, y0 + y) = a[static_cast<size_t>(y) * bw + x];
  return out;
}

// All four corners are needed, since a rotation can make any of them the extreme one. The extra
// pixel leaves room for the soft bilinear edge. x1 and y1 are exclusive, and a box off the target
// comes out empty, so loops over it do nothing.
Box destinationBox(int srcW, int srcH, const Affine& t, int w, int h) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec p : {Vec{0, 0}, Vec{static_cast<float>(srcW), 0}, Vec{0, static_cast<float>(srcH)},
                Vec{static_cast<float>(srcW), static_cast<float>(srcH)}}) {
    const Vec q = t.apply(p);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  return {std::max(0, static_cast<int>(std::floor(minX)) - 1), std::max(0, static_cast<int>(std::floor(minY)) - 1),
          std::min(w, static_cast<int>(std::ceil(maxX)) + 1), std::min(h, static_cast<int>(std::ceil(maxY)) + 1)};
}

Mask transformed(const Mask& src, int w, int h, const Affine& t) {
  Mask out(w, h);
  // Walks the target pixels and looks up where each centre came from; pushing source pixels
  // forward would leave holes when enlarging.
  const Affine inv = t.inverse();
  const Box box = destinationBox(src.width(), src.height(), t, w, h);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Vec s = inv.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      out.at(x, y) = src.sample(s.x, s.y);
    }
  }
  return out;
}

// The size stays the same, so coverage moved past a border is lost. Whole-pixel shifts copy
// exactly, while a shift of 0.5 blends neighbours.
Mask shifted(const Mask& m, float dx, float dy) {
  return transformed(m, m.width(), m.height(), Affine::translate(dx, dy));
}

}  // namespace assets
