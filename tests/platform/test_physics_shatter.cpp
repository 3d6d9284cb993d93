/*
 * Tests how a rectangle is cut into shards and how an image is then replaced by physics bodies
 * drawn from those cuts. The cut is checked first as plain geometry: count, area, convexity, uv
 * and repeatability for a seed. The later tests call shatter() on an Image in a stage and follow
 * the result outwards, from the shard's element transform to its body and finally to the triangles
 * it hands a recording renderer. Random sources have fixed seeds, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "physics_fixture.h"
#include "platform/renderer.h"  // before image_element.h, which uses Rect without including it
#include "platform/image_element.h"
#include "platform/random.h"
#include "platform/shatter.h"

namespace platform {
namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum over the edges, with the modulo closing the loop from the last corner to the first.
// The sign carries the winding: a unit square listed counter-clockwise sums to 2 and returns 1,
// the same square clockwise returns -1. A cell wound the wrong way therefore fails the area check
// below as well.
float areaOf(const std::vector<Vec2>& outline) {
  float twice = 0;
  for (size_t i = 0; i < outline.size(); ++i) twice += cross(outline[i], outline[(i + 1) % outline.size()]);
  return twice / 2;
}

struct CutCase {
  Vec2 size;
  int pieces;
  size_t expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CutCase. Failures then show the case as text, such as 100x128_in_12_gives_12, instead of raw
// bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.size.x << "x" << c.size.y << "_in_" << c.pieces << "_gives_" << c.expected;
}

class ShardCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShardCuts, TileTheRectWithConvexCellsMappedOntoThePicture) {
  const auto [size, pieces, expected] = GetParam();
  Random random(7);
  const std::vector<ShardCut> cuts = cutShards(size, pieces, random);
  ASSERT_EQ(cuts.size(), expected);
  float total = 0;
  for (const ShardCut& cut : cuts) {
    ASSERT_GE(cut.outline.size(), 3u);
    ASSERT_EQ(cut.uv.size(), cut.outline.size());
    const float area = areaOf(cut.outline);
    // Each cell must exceed an eighth of the average share. For 100 x 128 in 12 pieces that is
    // 12800 / 12 / 8, about 133 square units.
    EXPECT_GT(area, size.x * size.y / static_cast<float>(expected) / 8) << "no slivers";
    total += area;
    for (size_t i = 0; i < cut.outline.size(); ++i) {
      const Vec2 a = cut.outline[i];
      const Vec2 b = cut.outline[(i + 1) % cut.outline.size()];
      const Vec2 c = cut.outline[(i + 2) % cut.outline.size()];
      // Three corners in a row must turn left or go straight; the small negative bound only
      // absorbs float rounding on nearly straight corners.
      EXPECT_GE(cross(b - a, c - b), -1e-3f) << "convex and counter-clockwise";
      // uv follows the point's place in the rect, v from the top.
      const Vec2 p = cut.centre + a;
      // The outline is relative to the cell's centre and the rect is centred on the origin with y
      // up. In a 100 x 128 rect the top left corner (-50, 64) maps to uv (0, 0) and the bottom
      // right (50, -64) to (1, 1).
      EXPECT_NEAR(cut.uv[i].x, (p.x + size.x / 2) / size.x, 1e-4);
      EXPECT_NEAR(cut.uv[i].y, (size.y / 2 - p.y) / size.y, 1e-4);
      EXPECT_GE(cut.uv[i].x, -1e-4f);
      EXPECT_LE(cut.uv[i].x, 1 + 1e-4f);
    }
    EXPECT_LT(std::fabs(cut.centre.x), size.x / 2);
    EXPECT_LT(std::fabs(cut.centre.y), size.y / 2);
  }
  // Gaps lower the sum and overlaps raise it, so it must come back to the rect's own area, within
  // 1.28 for 12800.
  EXPECT_NEAR(total, size.x * size.y, size.x * size.y * 1e-4);
}

// The last two cases pin the limits: a request for 0 pieces still gives one, and 500 is held to
// 64.
INSTANTIATE_TEST_SUITE_P(Sizes, ShardCuts,
                         ::testing::Values(CutCase{{100, 128}, 12, 12}, CutCase{{300, 80}, 5, 5},
                                           CutCase{{50, 50}, 1, 1}, CutCase{{100, 128}, 64, 64},
                                           CutCase{{100, 128}, 0, 1},
                                           CutCase{{100, 128}, 500, 64}));

TEST(ShardCutsRandom, TheSameSeedGivesTheSameCut) {
  Random a(42), b(42), c(43);
  const auto first = cutShards({100, 128}, 10, a);
  const auto again = cutShards({100, 128}, 10, b);
  const auto other = cutShards({100, 128}, 10, c);
  ASSERT_EQ(first.size(), again.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Exact float equality is intended: the same seed must repeat the same arithmetic, not merely
    // come close.
    EXPECT_EQ(first[i].centre, again[i].centre);
    EXPECT_EQ(first[i].outline, again[i].outline);
  }
  EXPECT_NE(first[0].centre, other[0].centre);
}

// Keeps the meshes handed to it.
struct MeshRecorder final : Renderer {
  bool drawsPixels() const override { return true; }
  Viewport viewport() const override { return Viewport::fit(1280, 720); }
  void beginFrame(Color) override {}
  void endFrame() override {}
  void drawPicture(const Affine&, const Picture&, Rect, PixelRect, Color) override {}
  void fillRect(const Affine&, Rect, Color) override {}
  void fillRoundRect(const Affine&, Rect, float, Color) override {}
  void drawMesh(const Affine&, const Picture* picture, std::span<const MeshVertex> triangles,
                Color color) override {
    // The three vectors grow together, so one index describes one drawMesh call. The vertices are
    // copied because a span does not own them and the caller may reuse its storage after the call.
    pictures.push_back(picture);
    meshes.emplace_back(triangles.begin(), triangles.end());
    colors.push_back(color);
  }
  void drawText(const Affine&, const TextDraw&) override {}
  void pushClip(const Affine&, Rect) override {}
  void popClip() override {}
  bool screenshot(const std::filesystem::path&) override { return false; }
  uint64_t framesDrawn() const override { return 0; }

  std::vector<const Picture*> pictures;
  std::vector<std::vector<MeshVertex>> meshes;
  std::vector<Color> colors;
};

class Shatter : public testing::SceneClock {
 protected:
  std::shared_ptr<Picture> picture = std::make_shared<Picture>("card", 10, 10);
  // The stage comes from the base class, which is constructed before these members, so it already
  // exists when the world is built on it.
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>(stage);
  Random random{3};
};

TEST_F(Shatter, LaysTheShardsWhereTheImageIsAndHidesIt) {
  Element& holder = stage.add<Element>("holder");
  holder.setPosition({200, 50});
  holder.setRotation(30);
  holder.setScale(1.5f);
  Image& card = holder.add<Image>("card", picture);
  card.setSize({100, 128});
  ShatterOptions options;
  options.pieces = 9;
  const std::vector<Shard*> shards = shatter(card, stage, *world, random, options);

  ASSERT_EQ(shards.size(), 9u);
  EXPECT_FALSE(card.active());
  float mass = 0;
  bool spinning = false;
  for (Shard* shard : shards) {
    EXPECT_EQ(shard->parent(), &stage);
    EXPECT_EQ(shard->picture().get(), picture.get());
    // The cut is made at the card's world size (1.5 x): back to card units to compare.
    const Vec2 expected = card.localToWorld(shard->cut().centre * (1 / 1.5f));
    EXPECT_NEAR(shard->worldPosition().x, expected.x, 1e-2);
    EXPECT_NEAR(shard->worldPosition().y, expected.y, 1e-2);
    EXPECT_NEAR(shard->rotation(), 30, 1e-3);
    ASSERT_NE(shard->body(), nullptr);
    // The element's rotation is in degrees and the body's angle in radians, so 30 becomes about
    // 0.5236.
    EXPECT_NEAR(shard->body()->angle(), 30 * 3.14159265f / 180, 1e-4);
    // The shards tile the card, so their masses must add up to that of the whole, 1.5 x 1.92 =
    // 2.88, however the cut falls.
    mass += shard->body()->mass();
    spinning |= shard->body()->angularVelocity() != 0;
    EXPECT_LE(std::fabs(shard->body()->angularVelocity()), options.maxSpin);
  }
  // Density 1 over the card's 1.5 m x 1.92 m.
  EXPECT_NEAR(mass, 1.5f * 1.92f, 0.02f);
  EXPECT_TRUE(spinning);
}

TEST_F(Shatter, AShardDrawsItsCellOfThePictureAsTriangles) {
  Image& card = stage.add<Image>("card", picture, Color{1, 0.5f, 0.5f, 1});
  card.setSize({100, 128});
  ShatterOptions options;
  options.pieces = 4;
  // at() throws on an empty result, which fails the test instead of reading past the end.
  Shard* shard = shatter(card, stage, *world, random, options).at(0);
  MeshRecorder recorder;
  DrawContext ctx{recorder, Affine{}, 0.5f, Color{}, 1};  // drawn at half opacity
  shard->draw(ctx);
  ASSERT_EQ(recorder.meshes.size(), 1u);
  EXPECT_EQ(recorder.pictures[0], picture.get());
  EXPECT_EQ(recorder.colors[0], (Color{1, 0.5f, 0.5f, 0.5f})) << "the card's tint, faded";
  const auto& mesh = recorder.meshes[0];
  // A convex outline of n corners splits into n - 2 triangles of three vertices each: five corners
  // give 9 vertices.
  ASSERT_EQ(mesh.size(), (shard->cut().outline.size() - 2) * 3);
  for (const MeshVertex& v : mesh) {
    // Mesh positions must be the outline's corners unchanged, since the search compares exactly.
    // The index found then picks the uv that belongs to that corner.
    const auto it = std::find(shard->cut().outline.begin(), shard->cut().outline.end(), v.position);
    ASSERT_NE(it, shard->cut().outline.end());
    EXPECT_EQ(v.uv, shard->cut().uv[static_cast<size_t>(it - shard->cut().outline.begin())]);
  }
}

}  // namespace
}  // namespace platform
