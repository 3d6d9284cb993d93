// Stands between the elements and the real backend while the scene draws
// only what changed. It works out the pixel box of every primitive an
// element draws (clipped as the backend clips it) and keeps their union, so
// the scene knows where each element's pixels are. Measuring, nothing
// reaches the backend; drawing, only primitives that meet the area being
// drawn again do.
//
// SDL's software renderer clips a stretched, unrotated copy by moving its
// source rect to whole source pixels, so the part drawn inside a box differs
// slightly from the same part of an unclipped copy. Such copies are kept
// apart (inexact()): a box that meets one grows to hold all of it.
#pragma once

#include <vector>

#include "platform/renderer.h"

namespace platform {

class DamageRenderer final : public Renderer {
 public:
  explicit DamageRenderer(Renderer& inner);

  // Bounds only, over the canvas.
  void measure();
  // Primitives that meet `area` go to the backend.
  void drawInside(PixelBox area);
  // The union of the primitives' boxes since the last call, and of those
  // among them that have to be drawn whole.
  PixelBox takeBounds();
  PixelBox takeInexact();

  bool drawsPixels() const override { return true; }
  Viewport viewport() const override { return viewport_; }
  void beginFrame(Color clear) override { inner_.beginFrame(clear); }
  void endFrame() override { inner_.endFrame(); }
  void drawPicture(const Affine& toPixels, const Picture& picture, Rect local, PixelRect source,
                   Color color) override;
  void fillRect(const Affine& toPixels, Rect local, Color color) override;
  void fillRoundRect(const Affine& toPixels, Rect local, float radius, Color color) override;
  void drawMesh(const Affine& toPixels, const Picture* picture, std::span<const MeshVertex> triangles,
                Color color) override;
  void drawText(const Affine& toPixels, const TextDraw& text) override;
  Rect textBounds(const TextDraw& text) override { return inner_.textBounds(text); }
  bool copiesUnstretched(const Affine& toPixels, const Picture& picture, Rect local, PixelRect source) override {
    return inner_.copiesUnstretched(toPixels, picture, local, source);
  }
  void pushClip(const Affine& toPixels, Rect local) override;
  void popClip() override;
  bool screenshot(const std::filesystem::path& path) override { return inner_.screenshot(path); }
  uint64_t framesDrawn() const override { return inner_.framesDrawn(); }

 private:
  void reset();
  // Records the box; true when the primitive is to be drawn.
  bool take(PixelBox box, bool exact = true);

  Renderer& inner_;
  Viewport viewport_;
  bool drawing_ = false;
  PixelBox area_;
  PixelBox bounds_;
  PixelBox inexact_;
  std::vector<PixelBox> clips_;
};

// The pixel box around a local rect under a transform, grown by `pad` pixels
// (filtering and rotation may colour a pixel beyond the exact edge).
PixelBox pixelBoxOf(const Affine& toPixels, Rect local, int pad);

}  // namespace platform
