// Stands between the elements and the real backend while the scene draws
// only what changed. It works out the pixel box of every primitive an
// element draws (clipped as the backend clips it) and keeps their union, so
// the scene knows where each element's pixels are. Measuring, nothing
// reaches the backend; drawing, only primitives that meet the area being
// drawn again do. The backend draws every primitive cut by a box exactly as
// the same part of it drawn whole, so a box need not grow over what it cuts.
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
  // The union of the primitives' boxes since the last call.
  PixelBox takeBounds();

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
  void pushClip(const Affine& toPixels, Rect local) override;
  void popClip() override;
  bool screenshot(const std::filesystem::path& path) override { return inner_.screenshot(path); }
  uint64_t framesDrawn() const override { return inner_.framesDrawn(); }

 private:
  void reset();
  // Records the box; true when the primitive is to be drawn.
  bool take(PixelBox box);

  Renderer& inner_;
  Viewport viewport_;
  bool drawing_ = false;
  PixelBox area_;
  PixelBox bounds_;
  std::vector<PixelBox> clips_;
};

// The pixel box around a local rect under a transform, grown by `pad` pixels
// (filtering and rotation may colour a pixel beyond the exact edge).
PixelBox pixelBoxOf(const Affine& toPixels, Rect local, int pad);

}  // namespace platform
