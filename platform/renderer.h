// What elements draw through. Coordinates handed to a renderer are an
// element's local units (x right, y up, relative to its centre) together with
// the element's transform to pixels; the renderer maps them to the target.
// Backends: SdlRenderer (a window or an offscreen surface) and
// HeadlessRenderer (draws nothing, counts calls).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/affine.h"
#include "platform/math.h"

namespace platform {

class Picture;

// An axis-aligned rect in local units: (x, y) is the lower-left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  static Rect centred(Vec2 size) { return {-size.x / 2, -size.y / 2, size.x, size.y}; }
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

// A box of whole target pixels, y down: x0, y0 inside, x1, y1 just outside.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return empty() ? 0 : x1 - x0; }
  int height() const { return empty() ? 0 : y1 - y0; }
  long long area() const { return static_cast<long long>(width()) * height(); }
  PixelBox united(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
  }
  PixelBox intersected(const PixelBox& o) const {
    const PixelBox r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                     y1 < o.y1 ? y1 : o.y1};
    return r.empty() ? PixelBox{} : r;
  }
  bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(const PixelBox& o) const {
    return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1);
  }
  constexpr bool operator==(const PixelBox&) const = default;
};

// The axis-aligned extent of a local rect's four corners under a transform.
struct Extent {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
inline Extent extentOf(const Affine& toPixels, Rect local) {
  const Vec2 corners[4] = {toPixels.apply({local.x, local.y}), toPixels.apply({local.x + local.w, local.y}),
                           toPixels.apply({local.x, local.y + local.h}),
                           toPixels.apply({local.x + local.w, local.y + local.h})};
  Extent e{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vec2& c : corners) {
    e.minX = std::min(e.minX, c.x);
    e.maxX = std::max(e.maxX, c.x);
    e.minY = std::min(e.minY, c.y);
    e.maxY = std::max(e.maxY, c.y);
  }
  return e;
}

// A picture region in its pixels: (x, y) is the top-left corner, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct MeshVertex {
  Vec2 position;  // local units
  Vec2 uv;        // 0..1 over the picture, v down
};

enum class TextAlign { Left, Centre, Right };

// One block of text to draw or measure.
struct TextStyle {
  std::string font = "regular";  // "regular" or "bold"
  float pixelSize = 28;          // design units
  TextAlign align = TextAlign::Centre;
  float wrapWidth = 0;           // 0: one line
  bool operator==(const TextStyle&) const = default;
};

struct TextDraw {
  std::string_view text;
  TextStyle style;
  Rect box;  // local rect the block is aligned in (vertically centred)
  Color color;
  Color outline{0, 0, 0, 0};  // alpha 0: none
  Color shadow{0, 0, 0, 0};   // alpha 0: none
};

// Where the 1280 x 720 design canvas lands in the target's pixels.
struct Viewport {
  static constexpr float kDesignWidth = 1280;
  static constexpr float kDesignHeight = 720;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  float scale = 1;               // pixels per design unit
  float offsetX = 0, offsetY = 0;  // letterbox bars (pixels)
  float pointsToPixels = 1;      // window coordinates to drawable pixels (high-DPI)

  // Fits the canvas into the target, keeping its aspect (letterbox).
  static Viewport fit(int pixelWidth, int pixelHeight, float pointsToPixels = 1);
  // World (design, centre origin, y up) to target pixels (top-left origin, y down).
  Affine worldToPixels() const {
    return {scale, 0, 0, -scale, offsetX + kDesignWidth / 2 * scale,
            offsetY + kDesignHeight / 2 * scale};
  }
  Vec2 pixelsToWorld(Vec2 pixels) const {
    return {(pixels.x - offsetX) / scale - kDesignWidth / 2,
            kDesignHeight / 2 - (pixels.y - offsetY) / scale};
  }
  Vec2 windowPointToWorld(Vec2 point) const { return pixelsToWorld(point * pointsToPixels); }
  // The canvas in target pixels (inside the letterbox bars).
  PixelBox canvas() const;
  constexpr bool operator==(const Viewport&) const = default;
};

inline Viewport Viewport::fit(int w, int h, float pointsToPixels) {
  Viewport v;
  v.pixelWidth = w > 0 ? w : 1;
  v.pixelHeight = h > 0 ? h : 1;
  v.pointsToPixels = pointsToPixels > 0 ? pointsToPixels : 1;
  const float sx = static_cast<float>(v.pixelWidth) / kDesignWidth;
  const float sy = static_cast<float>(v.pixelHeight) / kDesignHeight;
  v.scale = sx < sy ? sx : sy;
  v.offsetX = (static_cast<float>(v.pixelWidth) - kDesignWidth * v.scale) / 2;
  v.offsetY = (static_cast<float>(v.pixelHeight) - kDesignHeight * v.scale) / 2;
  return v;
}

inline PixelBox Viewport::canvas() const {
  const auto px = [](float v) { return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f); };
  const int x = px(offsetX), y = px(offsetY);
  return {x, y, x + px(kDesignWidth * scale), y + px(kDesignHeight * scale)};
}

class Renderer {
 public:
  virtual ~Renderer() = default;

  // False for the headless backend: the scene then skips drawing altogether.
  virtual bool drawsPixels() const = 0;
  virtual Viewport viewport() const = 0;

  // A whole frame: everything is cleared and drawn again.
  virtual void beginFrame(Color clear) = 0;
  // Whether the target keeps the last frame's pixels until the next one, so
  // a frame may draw again only the parts that changed.
  virtual bool keepsFrame() const { return false; }
  // A frame that draws only parts (with keepsFrame): each call clears one
  // box to the clear colour and clips what follows to it; the rest of the
  // target keeps the last frame. endFrame shows the boxes drawn.
  virtual void beginArea(PixelBox, Color) {}
  // A texture was made again this frame (another size, new pixels): what was
  // drawn with the old one looks a little different, so a frame drawn in
  // parts is drawn whole again before it is shown.
  virtual bool texturesRemade() const { return false; }
  virtual void endFrame() = 0;

  // `toPixels` maps the element's local units to target pixels.
  virtual void drawPicture(const Affine& toPixels, const Picture& picture, Rect local,
                           PixelRect source, Color color) = 0;
  virtual void fillRect(const Affine& toPixels, Rect local, Color color) = 0;
  virtual void fillRoundRect(const Affine& toPixels, Rect local, float radius, Color color) = 0;
  // Triangles (three vertices each); picture may be null for a flat colour.
  virtual void drawMesh(const Affine& toPixels, const Picture* picture,
                        std::span<const MeshVertex> triangles, Color color) = 0;
  virtual void drawText(const Affine& toPixels, const TextDraw& text) = 0;
  // The local rect that drawText covers (shadow and outline included); the
  // text box where the backend cannot tell.
  virtual Rect textBounds(const TextDraw& text) { return text.box; }
  // Clips later drawing to the pixel bounds of a local rect (intersected with the current clip).
  virtual void pushClip(const Affine& toPixels, Rect local) = 0;
  virtual void popClip() = 0;

  // Writes the last drawn frame as PNG. False when there is none (headless).
  virtual bool screenshot(const std::filesystem::path& path) = 0;
  // Frames drawn so far.
  virtual uint64_t framesDrawn() const = 0;
};

// Everything an element's draw() needs: the renderer, its transform to pixels
// and the colour and opacity inherited from its ancestors.
struct DrawContext {
  Renderer& renderer;
  Affine toPixels;   // this element's local units -> pixels (visual scale included)
  float opacity = 1;  // product of the ancestors' and this element's opacity
  Color tint;         // product of the group tints above
  float pixelsPerUnit = 1;  // the viewport's scale, for sharp text

  Color apply(Color c) const {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * opacity};
  }
};

}  // namespace platform
