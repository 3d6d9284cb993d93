#include "lobby/rotate_frames.h"

#include <cmath>
#include <utility>

#include "platform/renderer.h"

RotateFrames::RotateFrames(platform::Scene& scene, std::string name, Frames frames, float periodDegrees,
                           Symmetry symmetry)
    : Element(scene, std::move(name)), frames_(std::move(frames)), period_(periodDegrees), symmetry_(symmetry) {
  if (frames_.empty() || !frames_.front()) return;
  const platform::Vec2 page = frames_.front()->size();
  setSize(symmetry_.halfTurn ? platform::Vec2{page.x, 2 * page.y} : page);
}

size_t RotateFrames::frameCount() const {
  if (frames_.empty()) return 0;
  return symmetry_.mirrored ? 2 * frames_.size() - 1 : frames_.size();
}

float RotateFrames::frameStep() const {
  return frames_.empty() ? period_ : period_ / static_cast<float>(frameCount());
}

// With a period of 36 and 9 frames a step is 4 degrees: -1 wraps to 35, 35 / 4 rounds to 9, and
// the modulo brings it back to frame 0.
size_t RotateFrames::frameFor(float degrees) const {
  if (frames_.empty() || !(period_ > 0) || !std::isfinite(degrees)) return 0;
  float within = std::fmod(degrees, period_);
  if (within < 0) within += period_;
  const auto k = static_cast<size_t>(std::lround(within / frameStep()));
  return k % frameCount();
}

namespace {

// Undoing a turn leaves crumbs: a hair of a turn (1e-8) and a scale a hair
// off (0.99999994), which would make the copy one of 229.99 pixels, drawn
// 229 wide. Swept away, the frame (and its bottom half, turned half a
// circle) is copied on whole pixels.
platform::Affine onWholePixels(platform::Affine t, platform::Vec2 size) {
  const float scale = std::fabs(t.a) + std::fabs(t.d);
  if (std::fabs(t.b) + std::fabs(t.c) >= 1e-5f * scale) return t;  // drawn turned after all
  t.b = t.c = 0;
  auto snap = [](float& k, float length) {
    const float pixels = std::fabs(k) * length, whole = std::round(pixels);
    if (whole > 0 && std::fabs(pixels - whole) < 1e-3f) k = std::copysign(whole / length, k);
  };
  snap(t.a, size.x);
  snap(t.d, size.y);
  return t;
}

}  // namespace

void RotateFrames::draw(platform::DrawContext& ctx) const {
  if (frames_.empty()) return;
  const size_t k = frameFor(rotation());
  const bool mirrored = k >= frames_.size();
  const auto& frame = frames_[mirrored ? frameCount() - k : k];
  if (!frame) return;
  // The frame already shows the turn: undo it (the element's scale is even,
  // so the turn can come off after it).
  platform::Affine unturned = onWholePixels(ctx.toPixels * platform::Affine::rotationDegrees(-rotation()), size());
  if (mirrored) unturned = unturned * platform::Affine::scaling({-1, 1});
  const platform::PixelRect all{0, 0, static_cast<float>(frame->width()), static_cast<float>(frame->height())};
  const platform::Color color = ctx.apply(platform::Color{});
  if (!symmetry_.halfTurn) {
    ctx.renderer.drawPicture(unturned, *frame, platform::Rect::centred(size()), all, color);
    return;
  }
  // The page above the centre, and again turned half a circle below it.
  const platform::Rect top{-size().x / 2, 0, size().x, size().y / 2};
  ctx.renderer.drawPicture(unturned, *frame, top, all, color);
  ctx.renderer.drawPicture(unturned * platform::Affine::scaling({-1, -1}), *frame, top, all, color);
}
