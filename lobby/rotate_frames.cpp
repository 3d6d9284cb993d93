/*
 * Draws a turning picture by choosing a ready-made frame from the element's rotation and
 * cancelling that rotation in the transform. draw asks frameFor for the index, then maps indices
 * past the stored frames to mirrored ones.
 */
#include "lobby/rotate_frames.h"

#include <cmath>
#include <utility>

#include "platform/renderer.h"

RotateFrames::RotateFrames(platform::Scene& scene, std::string name, Frames frames, float periodDegrees,
                           bool mirroredHalf)
    : Element(scene, std::move(name)), frames_(std::move(frames)), period_(periodDegrees), mirroredHalf_(mirroredHalf) {
  if (!frames_.empty() && frames_.front()) setSize(frames_.front()->size());
}

size_t RotateFrames::frameCount() const {
  if (frames_.empty()) return 0;
  return mirroredHalf_ ? 2 * frames_.size() - 1 : frames_.size();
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

void RotateFrames::draw(platform::DrawContext& ctx) const {
  if (frames_.empty()) return;
  const size_t k = frameFor(rotation());
  const bool mirrored = k >= frames_.size();
  // With 5 stored frames of 9, index 5 shows frame 4 mirrored and index 8 shows frame 1.
  const auto& frame = frames_[mirrored ? frameCount() - k : k];
  if (!frame) return;
  // The frame already shows the turn: undo it (the element's scale is even,
  // so the turn can come off after it).
  platform::Affine unturned = ctx.toPixels * platform::Affine::rotationDegrees(-rotation());
  // The target rectangle is centred on the origin, so the flip leaves it in place.
  if (mirrored) unturned = unturned * platform::Affine::scaling({-1, 1});
  const platform::PixelRect all{0, 0, static_cast<float>(frame->width()), static_cast<float>(frame->height())};
  ctx.renderer.drawPicture(unturned, *frame, platform::Rect::centred(size()), all, ctx.apply(platform::Color{}));
}
