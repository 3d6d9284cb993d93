/*
 * Draws the wheel's picture in one of two ways, chosen by a flag: the ordinary image, or a fan of
 * textured triangles around the centre.
 */
#include "progression/spinner_wheel_rotor.h"

#include <cmath>
#include <utility>

#include "platform/renderer.h"

SpinRotor::SpinRotor(platform::Scene& scene, std::string name, std::shared_ptr<const platform::Picture> picture)
    : Image(scene, std::move(name), std::move(picture)) {}

void SpinRotor::setFast(bool fast) {
  if (fast == fast_) return;
  fast_ = fast;
  markDirty();
}

void SpinRotor::draw(platform::DrawContext& ctx) const {
  if (!fast_ || !picture()) {
    Image::draw(ctx);
    return;
  }
  // A fan whose edges lie outside the face's circle, in local units of the
  // element's current size.
  constexpr float kPi = 3.14159265358979f;
  // The middle of each fan edge is its nearest point to the centre, at reach x cos(pi / 32).
  // Dividing by that cosine puts it at 0.95, with the corners at about 0.955.
  const float reach = kFaceReach / std::cos(kPi / kSegments);
  const float hx = size().x / 2, hy = size().y / 2;
  std::vector<platform::MeshVertex> tris;
  tris.reserve(kSegments * 3);
  auto rim = [&](int i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSegments;
    const float c = std::cos(a) * reach, s = std::sin(a) * reach;
    // Picture coordinates run downwards while local y runs upwards, hence the minus sign for the
    // sine.
    return platform::MeshVertex{{hx * c, hy * s}, {0.5f + 0.5f * c, 0.5f - 0.5f * s}};
  };
  for (int i = 0; i < kSegments; ++i) {
    tris.push_back({{0, 0}, {0.5f, 0.5f}});
    tris.push_back(rim(i));
    tris.push_back(rim(i + 1));
  }
  ctx.renderer.drawMesh(ctx.toPixels, picture().get(), tris, ctx.apply(color()));
}
