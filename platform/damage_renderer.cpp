/*
 * Filters drawing calls by pixel box on their way to another renderer. A call's box is cut by the
 * current clip and added to a running union; the call is passed on only in drawing mode and when
 * the cut box meets the wanted area. measure() or drawInside() must come before the first
 * primitive or clip, because they put the canvas at the bottom of the clip stack that take()
 * reads.
 */
#include "platform/damage_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Rotated and stretched copies may spill a pixel or two past the exact edge.
constexpr int kPad = 2;

// Rounds outward before padding, so partly covered pixels count: 1.2 to 3.1 with pad 0 becomes 1
// to 4.
PixelBox boxAround(float minX, float minY, float maxX, float maxY, int pad) {
  return {static_cast<int>(std::floor(minX)) - pad, static_cast<int>(std::floor(minY)) - pad,
          static_cast<int>(std::ceil(maxX)) + pad, static_cast<int>(std::ceil(maxY)) + pad};
}

}  // namespace

PixelBox pixelBoxOf(const Affine& toPixels, Rect local, int pad) {
  if (local.w <= 0 || local.h <= 0) return {};
  const Extent e = extentOf(toPixels, local);
  // One infinity or NaN makes the sum non-finite, so a single test covers four values. Converting
  // such a float to int would be undefined.
  if (!std::isfinite(e.minX + e.maxX + e.minY + e.maxY)) return {};
  return boxAround(e.minX, e.minY, e.maxX, e.maxY, pad);
}

DamageRenderer::DamageRenderer(Renderer& inner) : inner_(inner), viewport_(inner.viewport()) {}

void DamageRenderer::reset() {
  viewport_ = inner_.viewport();
  clips_.assign(1, viewport_.canvas());
  bounds_ = {};
}

void DamageRenderer::measure() {
  reset();
  drawing_ = false;
}

void DamageRenderer::drawInside(PixelBox area) {
  reset();
  drawing_ = true;
  area_ = area;
}

// Empties the union as it hands it over, so calling it after each element gives that element's own
// box.
PixelBox DamageRenderer::takeBounds() {
  const PixelBox b = bounds_;
  bounds_ = {};
  return b;
}

bool DamageRenderer::take(PixelBox box) {
  box = box.intersected(clips_.back());
  if (box.empty()) return false;
  // Recorded before the drawing decision, so bounds come out the same whether or not the primitive
  // is passed on.
  bounds_ = bounds_.united(box);
  return drawing_ && box.intersects(area_);
}

void DamageRenderer::drawPicture(const Affine& toPixels, const Picture& picture, Rect local,
                                 PixelRect source, Color color) {
  if (take(pixelBoxOf(toPixels, local, kPad))) inner_.drawPicture(toPixels, picture, local, source, color);
}

void DamageRenderer::fillRect(const Affine& toPixels, Rect local, Color color) {
  if (take(pixelBoxOf(toPixels, local, kPad))) inner_.fillRect(toPixels, local, color);
}

void DamageRenderer::fillRoundRect(const Affine& toPixels, Rect local, float radius, Color color) {
  if (take(pixelBoxOf(toPixels, local, kPad))) inner_.fillRoundRect(toPixels, local, radius, color);
}

void DamageRenderer::drawMesh(const Affine& toPixels, const Picture* picture,
                              std::span<const MeshVertex> triangles, Color color) {
  if (triangles.empty()) return;
  // Seeding with the first transformed vertex avoids a false corner at the origin.
  Vec2 lo = toPixels.apply(triangles[0].position), hi = lo;
  for (const MeshVertex& v : triangles) {
    const Vec2 p = toPixels.apply(v.position);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) return;
  if (take(boxAround(lo.x, lo.y, hi.x, hi.y, kPad))) inner_.drawMesh(toPixels, picture, triangles, color);
}

void DamageRenderer::drawText(const Affine& toPixels, const TextDraw& text) {
  if (text.text.empty()) return;
  if (take(pixelBoxOf(toPixels, inner_.textBounds(text), kPad))) inner_.drawText(toPixels, text);
}

void DamageRenderer::pushClip(const Affine& toPixels, Rect local) {
  // The same pixel rect the backend clips to, within the current clip.
  PixelBox box = pixelBoxOf(toPixels, local, 0);
  // Each entry is already cut by the ones below it, so take() needs to look at the top alone.
  clips_.push_back(box.intersected(clips_.back()));
  // Clips go through even when they miss the area, which keeps the backend's pushes and pops
  // paired.
  if (drawing_) inner_.pushClip(toPixels, local);
}

void DamageRenderer::popClip() {
  // The canvas entry at the bottom is never popped.
  if (clips_.size() > 1) clips_.pop_back();
  if (drawing_) inner_.popClip();
}

}  // namespace platform
