// The SDL_Renderer backend, in two modes:
//   - Window: a resizable, high-DPI aware window; the design canvas is scaled
//     and letterboxed to the drawable size (drawn at full pixel resolution).
//   - Offscreen: SDL's software renderer on a surface (1280 x 720 unless
//     asked otherwise); screenshot()
//     writes the last frame as PNG.
// Both keep their frame when the renderer is SDL's software one (it draws
// straight into the window surface or the offscreen surface), so a frame
// may draw only what changed; a window then shows only the boxes drawn.
// Other renderers (OpenGL and the like) draw every frame whole. On the
// software renderer a stretched, unturned copy is stretched here (LinearStretch,
// the part inside the clip mapped from the whole copy) and then copied one to
// one, so a clip never changes its pixels; SDL would stretch a clipped copy
// from the clipped part of its source, a little off the whole copy.
// Renderer choice for the window: SDL_RENDER_DRIVER, when set, is obeyed;
// otherwise SDL's software renderer with SDL_FRAMEBUFFER_ACCELERATION=0 (on
// machines whose only OpenGL is a software rasteriser it costs a third of the
// CPU and ~100 MB less than the default), unless THOLA_RENDERER=accelerated.
// Textures are cached per picture (id, generation) and text per (font, size,
// string, wrap, outline), drawn white and tinted; entries unused for a while are evicted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/linear_stretch.h"
#include "platform/picture.h"
#include "platform/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

class Fonts;
class Log;
class SdlDerivedTextures;
class SdlWindow;

// How a renderer is made: a window's title and kept state (a file; empty:
// none kept), an offscreen surface's size.
struct SdlRendererSetup {
  std::string title = "Thola";
  bool* noDisplay = nullptr;
  std::filesystem::path windowState;
  int offscreenWidth = 1280, offscreenHeight = 720;
};

class SdlRenderer final : public Renderer {
 public:
  enum class Mode { Window, Offscreen };
  static constexpr uint64_t kEvictAfterFrames = 600;
  // Making a texture this large (a screen's background, say, even one kept
  // at half size and stretched) in a whole frame first drops the large ones
  // the frame has not drawn: a screen that just went does not keep its
  // pictures' textures while the next one makes its own.
  static constexpr size_t kLargeTextureBytes = 512 << 10;
  // A whole frame draws everything that shows, so the art it did not draw is
  // off screen. Picture textures from kUnseenDropBytes up that stay undrawn
  // for kUnseenFrames more frames (a closed popup's art, the splash's spinner;
  // not the frames of a flip-book, drawn again soon) are dropped, and made
  // again if drawn again. Smaller ones wait for kEvictAfterFrames.
  static constexpr size_t kUnseenDropBytes = 32 << 10;
  static constexpr uint64_t kUnseenFrames = 60;

  // Null (logged) when SDL cannot make the window or renderer. A window
  // asked for where there is no display (SDL found only its offscreen or
  // dummy driver, and nobody asked for that one by SDL_VIDEODRIVER) is not
  // made either: *noDisplay tells so.
  // A window opens where its state in `windowState` (a file; empty: none
  // kept) says, and writes it back when it closes (see SdlWindow).
  using Setup = SdlRendererSetup;
  static std::unique_ptr<SdlRenderer> create(Mode mode, Fonts& fonts, Log& log, const Setup& setup = {});
  ~SdlRenderer() override;

  Mode mode() const { return mode_; }
  SDL_Window* window() const { return window_; }
  // The window's icon, from a PNG (nothing happens offscreen).
  void setWindowIcon(const std::filesystem::path& png);
  std::string driverName() const;
  // Call after the window changed size.
  void updateViewport();
  // After the window moved, changed size, was maximised or restored: its
  // state as it will be kept.
  void windowChanged();
  // F11: fullscreen on the desktop's display, or back.
  void toggleFullscreen();
  // Sends the boxes of the last frame to the window again, as they are in
  // the window's surface (an expose): nothing is drawn. False where the
  // frame is not kept (then it must be drawn again) or none was drawn yet.
  bool showAgain(const std::vector<PixelBox>& boxes);

  bool drawsPixels() const override { return true; }
  Viewport viewport() const override { return viewport_; }
  void beginFrame(Color clear) override;
  bool keepsFrame() const override { return keepsFrame_; }
  bool texturesRemade() const override { return remade_; }
  void beginArea(PixelBox area, Color clear) override;
  void endFrame() override;
  void drawPicture(const Affine& toPixels, const Picture& picture, Rect local, PixelRect source,
                   Color color) override;
  void fillRect(const Affine& toPixels, Rect local, Color color) override;
  void fillRoundRect(const Affine& toPixels, Rect local, float radius, Color color) override;
  void drawMesh(const Affine& toPixels, const Picture* picture,
                std::span<const MeshVertex> triangles, Color color) override;
  void drawText(const Affine& toPixels, const TextDraw& text) override;
  Rect textBounds(const TextDraw& text) override;
  void pushClip(const Affine& toPixels, Rect local) override;
  void popClip() override;
  bool screenshot(const std::filesystem::path& path) override;
  // The last frame's pixels (RGBA, opaque); false when none was drawn.
  std::shared_ptr<Picture> capture();
  uint64_t framesDrawn() const override { return frames_; }
  // What the cached textures and the window's surface hold (benchmarks).
  struct MemoryUse {
    size_t pictureTextures = 0, pictureTextureBytes = 0;
    size_t textTextures = 0, textTextureBytes = 0;
    size_t preparedTextures = 0, preparedTextureBytes = 0;  // stretched / tinted copies
    size_t targetBytes = 0;  // the window's surface, or the offscreen one
    size_t workBytes = 0;    // the band stretched copies go through, and the round-corner circle
    struct PictureTexture {
      std::string name;
      int width = 0, height = 0;
      int halvings = 0;
      uint64_t framesSinceDrawn = 0;
    };
    std::vector<PictureTexture> pictures;  // largest first
  };
  MemoryUse memoryUse() const;

 private:
  SdlRenderer(Mode mode, Fonts& fonts, Log& log);
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    uint64_t generation = 0;
    uint64_t lastUsed = 0;
    int width = 0, height = 0;
    // Halvings of the picture in the texture: art drawn at twice its shown
    // size is kept at the size it is shown, never below the largest use so far.
    int level = 0;
    std::string name;  // the picture's, for the memory table
    uint64_t unseenSince = 0;  // the whole frame that last found it undrawn
    bool opaque = false;  // the picture has no see-through pixel (Picture::knownOpaque)
    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
  };
  // The picture's texture with at most `maxLevel` halvings; `level` tells how
  // many the texture has (source rects scale by 1 / 2^level).
  SDL_Texture* textureFor(const Picture& picture, int maxLevel, int& level);
  SDL_Texture* textureFor(const Picture& picture) {
    int level = 0;
    return textureFor(picture, 0, level);
  }
  // Pointers stay valid while the entry lives (node-based map).
  const CachedTexture* textTexture(const TextDraw& text, int pixelSize, int outline);
  SDL_Texture* circleTexture();
  void copy(SDL_Texture* texture, const Affine& toPixels, Rect local, PixelRect source, Color color);
  // The first sight of a raw, opaque picture drawn whole across a whole
  // frame: its rows are read from the file straight into the frame (at its
  // own size) or stretched into it a band of rows at a time, and no texture
  // is made until a frame drawn in parts needs one. False (nothing drawn) for
  // anything else.
  bool readIntoFrame(const Picture& picture, const Affine& toPixels, Rect local, PixelRect source, Color color);
  bool stretchRawIntoFrame(const Picture& picture, int width, int height, const PixelTarget& out);
  void evict();
  // Destroys the cached textures `drop` picks (and their prepared copies).
  template <typename Cache, typename Drop>
  void dropTextures(Cache& cache, Drop drop);
  void dropUndrawnLarge(uint64_t keep);
  void dropUnseen();
  void forgetDerived(SDL_Texture* texture);
  // A stretched, unturned copy of `src` onto the pixel box `at`, inside the
  // current clip: every pixel as the whole copy has it, however it is cut.
  void stretchedCopy(SDL_Texture* texture, SDL_Rect src, PixelBox at, Rgba8 color);
  // A band of rows the stretched parts are made in, then copied one to one.
  SDL_Texture* scratch();

  Mode mode_;
  Fonts& fonts_;
  Log& log_;
  std::unique_ptr<SdlWindow> placed_;
  SDL_Window* window_ = nullptr;  // placed_'s
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  Viewport viewport_;
  uint64_t frames_ = 0;
  std::unordered_map<uint64_t, CachedTexture> textures_;
  std::unordered_map<std::string, CachedTexture> texts_;
  std::unique_ptr<SdlDerivedTextures> derived_;  // software renderer only
  SDL_Texture* circle_ = nullptr;
  // The band of rows a stretched copy goes through (and a stretched read of a
  // background's file): it stays for the whole run, so it is kept small
  // (64 KB); a stretch across the frame takes a few more copies of it.
  static constexpr int kScratchPixels = 1 << 14;
  SDL_Texture* scratch_ = nullptr;
  int scratchWidth_ = 0, scratchRows_ = 0;
  LinearStretch stretch_;
  int circleRadius_ = 64;
  struct ClipRect { int x, y, w, h; };
  std::vector<ClipRect> clips_;
  bool keepsFrame_ = false;
  bool remade_ = false;  // a texture was made again this frame
  bool wholeFrame_ = false;  // this frame began whole, not in boxes
  // A whole frame's clear (to black, then the canvas to this colour), made
  // before its first drawing.
  std::optional<Color> pendingClear_;
  void clearIfPending();
  // The boxes drawn since the last present; none: the whole frame.
  std::vector<ClipRect> areas_;
};

}  // namespace platform
