// Shattering a sprite into shards that fly as rigid bodies. Rules:
//   - cutShards() splits a rect into `pieces` convex cells: the Voronoi cells
//     of seeds jittered on a grid, so the shards are of similar size with no
//     slivers. The cells tile the rect exactly, and the same Random state
//     gives the same cut on every device.
//   - A Shard is an element that draws its cell of the source picture (a mesh
//     over the shared picture: no pixels are copied) and carries a dynamic
//     body of its outline, so it dies with its element.
//   - shatter() lays the shards where the source image is (position, rotation
//     and scale), hides the source and sets each shard spinning. The shards'
//     parent should not be scaled or rotated for their bodies to match.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/element.h"
#include "platform/physics.h"
#include "platform/picture.h"

namespace platform {

class Image;
class Random;

// One cell of a cut.
struct ShardCut {
  Vec2 centre;                // the cell's centroid, from the rect's centre (design units, y up)
  std::vector<Vec2> outline;  // counter-clockwise, around the centroid
  std::vector<Vec2> uv;       // per outline point, 0..1 over the picture, v down
};

// `pieces` is clamped to 1..64.
std::vector<ShardCut> cutShards(Vec2 size, int pieces, Random& random);

class Shard : public Element {
 public:
  Shard(Scene& scene, std::string name, std::shared_ptr<const Picture> picture, ShardCut cut);
  ~Shard() override;

  const ShardCut& cut() const { return cut_; }
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  Color color() const { return color_; }
  void setColor(Color color);

  // Makes the body from the outline; place the shard first.
  RigidBody& makeBody(PhysicsWorld& world, const ShapeDef& material = {}, const BodyDef& def = {});
  RigidBody* body() { return body_ ? &*body_ : nullptr; }

  // Runs from the destructor, so whoever lists shards can drop this one.
  void setOnGone(std::function<void(Shard&)> fn) { onGone_ = std::move(fn); }

  void draw(DrawContext& ctx) const override;

 private:
  std::shared_ptr<const Picture> picture_;
  ShardCut cut_;
  Color color_;
  std::function<void(Shard&)> onGone_;
  std::optional<RigidBody> body_;  // last member: leaves the world before the rest goes
};

struct ShatterOptions {
  int pieces = 10;
  // Shards of a shatter pass through each other: they start edge to edge.
  ShapeDef material{1.0f, 0.3f, 0.2f, false, -1};
  BodyDef body;
  float maxSpin = 8;  // radians per second, either way
};

// Hides `source` and puts its shards under `parent`, in drawing order.
std::vector<Shard*> shatter(Image& source, Element& parent, PhysicsWorld& world, Random& random,
                            const ShatterOptions& options = {});

}  // namespace platform
