/*
 * Breaks a rectangular image into convex pieces that move as rigid bodies. cutShards scatters
 * seeds over the rectangle and gives each one the area nearest to it, as an outline around its
 * centroid with matching uvs. shatter measures the source in world space, turns each cut into a
 * Shard with a body under the given parent, and then switches the source off.
 */
#include "platform/shatter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/renderer.h"  // before image_element.h, which uses Rect without including it
#include "platform/image_element.h"
#include "platform/random.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Keeps the part of a convex polygon on the side of `seed` of the bisector
// between `seed` and `other` (Sutherland-Hodgman against one half-plane).
std::vector<Vec2> clipTowards(const std::vector<Vec2>& polygon, Vec2 seed, Vec2 other) {
  const Vec2 normal = other - seed;
  const Vec2 mid = (seed + other) * 0.5f;
  // Only the sign and the ratio of these values are used, so the normal needs no unit length.
  auto side = [&](Vec2 p) { return dot(p - mid, normal); };  // <= 0: keep
  std::vector<Vec2> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i];
    const Vec2 b = polygon[(i + 1) % polygon.size()];
    const float sa = side(a);
    const float sb = side(b);
    if (sa <= 0) out.push_back(a);
    // The edge crosses the bisector: with sa = -1 and sb = 3 the new point lies 1 / 4 of the way
    // from a to b. A corner exactly on the line is already kept above, so it is not added twice.
    if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) out.push_back(lerp(a, b, sa / (sa - sb)));
  }
  return out;
}

// Area-weighted centroid of a convex polygon (its mean point if it has no area).
Vec2 centroidOf(const std::vector<Vec2>& polygon) {
  float twiceArea = 0;
  Vec2 sum;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i];
    const Vec2 b = polygon[(i + 1) % polygon.size()];
    const float cross = a.x * b.y - b.x * a.y;
    twiceArea += cross;
    sum = sum + (a + b) * cross;
  }
  // A sliver would divide by almost zero below, hence the plain mean.
  if (std::fabs(twiceArea) < 1e-6f) {
    Vec2 mean;
    for (Vec2 p : polygon) mean = mean + p * (1.0f / static_cast<float>(polygon.size()));
    return mean;
  }
  // The sign of the area cancels out, so either winding works. A square from (0, 0) to (2, 2) has
  // twiceArea 8 and sum (24, 24), which gives (1, 1).
  return sum * (1.0f / (3.0f * twiceArea));
}

float worldAngleDegrees(const Element& element) {
  const Affine t = element.worldTransform();
  // The angle of the transformed x axis, from -180 to 180 degrees; a positive scale does not
  // change it.
  return std::atan2(t.b, t.a) * 180.0f / kPi;
}

}  // namespace

std::vector<ShardCut> cutShards(Vec2 size, int pieces, Random& random) {
  pieces = std::clamp(pieces, 1, 64);
  const float w = std::max(size.x, 1.0f);
  const float h = std::max(size.y, 1.0f);
  // A grid as square as the rect allows, with at least `pieces` cells.
  const int cols = std::clamp(static_cast<int>(std::lround(std::sqrt(pieces * w / h))), 1, pieces);
  // Rounded up so that every seed has a row: 12 pieces on 200 x 100 give 5 columns and 3 rows, the
  // last row holding 2 seeds, each with a cell 100 wide.
  const int rows = (pieces + cols - 1) / cols;
  const float cellH = h / static_cast<float>(rows);

  std::vector<Vec2> seeds;
  for (int i = 0; i < pieces; ++i) {
    const int col = i % cols;
    const int row = i / cols;
    // The last row may be short: spread its seeds over the full width.
    const int inRow = row == rows - 1 ? pieces - row * cols : cols;
    const float rowCellW = w / static_cast<float>(inRow);
    // Jitter stays within 0.2 to 0.8 of the cell, so neighbours in a row keep at least 0.4 of a
    // cell between them.
    const float x = -w / 2 + (static_cast<float>(col) + random.range(0.2f, 0.8f)) * rowCellW;
    const float y = -h / 2 + (static_cast<float>(row) + random.range(0.2f, 0.8f)) * cellH;
    seeds.push_back({x, y});
  }

  std::vector<ShardCut> cuts;
  for (size_t i = 0; i < seeds.size(); ++i) {
    // Each cell starts as the whole rectangle and loses the part nearer to each other seed.
    // Clipping keeps the corner order and the convex shape, which Shard::draw relies on.
    std::vector<Vec2> cell{{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (size_t j = 0; j < seeds.size() && cell.size() >= 3; ++j) {
      if (j != i) cell = clipTowards(cell, seeds[i], seeds[j]);
    }
    if (cell.size() < 3) continue;  // only for coincident seeds, which the jitter avoids
    ShardCut cut;
    cut.centre = centroidOf(cell);
    for (Vec2 p : cell) {
      cut.outline.push_back(p - cut.centre);
      // v runs against y: the corner (-w/2, h/2) gets uv (0, 0) and (w/2, -h/2) gets (1, 1).
      cut.uv.push_back({(p.x + w / 2) / w, (h / 2 - p.y) / h});
    }
    cuts.push_back(std::move(cut));
  }
  return cuts;
}

// ---- Shard ----

Shard::Shard(Scene& scene, std::string name, std::shared_ptr<const Picture> picture, ShardCut cut)
    : Element(scene, std::move(name)), picture_(std::move(picture)), cut_(std::move(cut)) {
  assert(cut_.outline.size() >= 3 && cut_.outline.size() == cut_.uv.size() &&
         "Shard: an outline needs three or more points, each with its uv");
  // The bounds start inverted so that the first point sets both. An outline from x = -10 to 30
  // gives a width of 2 * 30 = 60.
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (Vec2 p : cut_.outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // The rect is centred on the centroid, wide enough for the whole outline.
  setSize({2 * std::max(-lo.x, hi.x), 2 * std::max(-lo.y, hi.y)});
}

Shard::~Shard() {
  // The callback is taken out before it is called, so it runs at most once; the shard's own
  // members still exist while it runs.
  if (onGone_) std::exchange(onGone_, nullptr)(*this);
}

void Shard::setColor(Color color) {
  if (color == color_) return;
  color_ = color;
  markDirty();
}

RigidBody& Shard::makeBody(PhysicsWorld& world, const ShapeDef& material, const BodyDef& def) {
  assert(!body_ && "Shard::makeBody: the shard already has a body");
  body_.emplace(world, *this, def);
  // The outline is already relative to the centroid, the same local points that draw uses, so
  // picture and collision shape match.
  body_->addPolygon(cut_.outline, material);
  return *body_;
}

void Shard::draw(DrawContext& ctx) const {
  const Color c = ctx.apply(color_);
  if (c.a <= 0.001f || cut_.outline.size() < 3) return;
  std::vector<MeshVertex> triangles;
  // A fan around the first point: n corners make n - 2 triangles, so 5 corners need 9 vertices.
  triangles.reserve((cut_.outline.size() - 2) * 3);
  for (size_t i = 1; i + 1 < cut_.outline.size(); ++i) {
    for (size_t k : {size_t{0}, i, i + 1}) triangles.push_back({cut_.outline[k], cut_.uv[k]});
  }
  ctx.renderer.drawMesh(ctx.toPixels, picture_.get(), triangles, c);
}

// ---- shatter ----

std::vector<Shard*> shatter(Image& source, Element& parent, PhysicsWorld& world, Random& random,
                            const ShatterOptions& options) {
  const Affine toWorld = source.worldTransform();
  // The lengths of the transformed axes give the scale without the rotation, so the cuts are made
  // in world units.
  const Vec2 worldScale{std::hypot(toWorld.a, toWorld.b), std::hypot(toWorld.c, toWorld.d)};
  const Vec2 size{source.size().x * worldScale.x, source.size().y * worldScale.y};
  // The shard's rotation is relative to its parent, while the offsets below are in world space and
  // need the full angle: a source at 30 degrees under a parent at 10 gives shards turned by 20 and
  // offsets turned by 30.
  const float angle = worldAngleDegrees(source) - worldAngleDegrees(parent);
  const float radians = worldAngleDegrees(source) * kPi / 180.0f;
  const Vec2 origin = source.worldPosition();

  std::vector<Shard*> shards;
  int index = 0;
  for (ShardCut& cut : cutShards(size, options.pieces, random)) {
    // Turns the piece's centre with the source: at 90 degrees (10, 0) becomes (0, 10).
    const Vec2 offset{cut.centre.x * std::cos(radians) - cut.centre.y * std::sin(radians),
                      cut.centre.x * std::sin(radians) + cut.centre.y * std::cos(radians)};
    Shard& shard = parent.add<Shard>(source.name() + "_shard_" + std::to_string(index++),
                                     source.picture(), std::move(cut));
    shard.setColor(source.color());
    shard.setWorldPosition(origin + offset);
    shard.setRotation(angle);
    RigidBody& body = shard.makeBody(world, options.material, options.body);
    // Spin goes either way, up to maxSpin.
    body.setAngularVelocity(random.range(-options.maxSpin, options.maxSpin));
    shards.push_back(&shard);
  }
  source.setActive(false);
  return shards;
}

}  // namespace platform
