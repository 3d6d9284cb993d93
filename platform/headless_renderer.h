// The backend of headless runs: draws nothing. The scene does not even walk
// the tree for it (drawsPixels() is false); it only counts frames.
#pragma once

#include "platform/renderer.h"

namespace platform {

class HeadlessRenderer final : public Renderer {
 public:
  bool drawsPixels() const override { return false; }
  Viewport viewport() const override { return Viewport::fit(1280, 720); }
  void beginFrame(Color) override {}
  void endFrame() override { ++frames_; }
  void drawPicture(const Affine&, const Picture&, Rect, PixelRect, Color) override {}
  void fillRect(const Affine&, Rect, Color) override {}
  void fillRoundRect(const Affine&, Rect, float, Color) override {}
  void drawMesh(const Affine&, const Picture*, std::span<const MeshVertex>, Color) override {}
  void drawText(const Affine&, const TextDraw&) override {}
  void pushClip(const Affine&, Rect) override {}
  void popClip() override {}
  bool screenshot(const std::filesystem::path&) override { return false; }
  uint64_t framesDrawn() const override { return frames_; }

 private:
  uint64_t frames_ = 0;
};

}  // namespace platform
