#include "platform/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fonts.h"
#include "platform/halving.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/sdl_derived_textures.h"
#include "platform/sdl_window.h"

namespace platform {

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The element's frame in pixels: origin, axis lengths, rotation (clockwise,
// degrees, as SDL wants it) and whether it is mirrored.
struct Frame {
  float ox, oy, sx, sy, angle;
  bool mirrored;
};

Frame frameOf(const Affine& t) {
  Frame f;
  f.ox = t.tx;
  f.oy = t.ty;
  f.sx = std::sqrt(t.a * t.a + t.b * t.b);
  f.sy = std::sqrt(t.c * t.c + t.d * t.d);
  f.angle = std::atan2(t.b, t.a) * kRadToDeg;
  if (std::fabs(f.angle) < 1e-3f) f.angle = 0;
  // The world-to-pixel map flips y, so an unmirrored element has a negative determinant.
  f.mirrored = t.determinant() > 0;
  return f;
}

// A length a float rounding error away from whole pixels, made whole.
float wholeIfNear(float v) {
  const float whole = std::round(v);
  return std::fabs(v - whole) < 1e-3f ? whole : v;
}

// An unturned local rect's edges snapped to whole pixels. Each edge is
// mapped from its own local coordinate, so pieces that share an edge
// (9-slices, a round rect's corners and flats, fills side by side) share its
// pixel at every scale; mapping one edge and adding the mapped size could
// round the two sides of one edge apart (at 381.49998 and 381.50002, say).
struct PixelEdges {
  int x0, y0, x1, y1;
};

PixelEdges edgesOf(const Frame& f, Rect local) {
  const auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  const float left = f.ox + local.x * f.sx, right = f.ox + (local.x + local.w) * f.sx;
  const float low = local.y * f.sy, high = (local.y + local.h) * f.sy;
  if (f.mirrored) return {px(left), px(f.oy + low), px(right), px(f.oy + high)};
  return {px(left), px(f.oy - high), px(right), px(f.oy - low)};
}

// Where the only OpenGL is a software rasterizer, SDL's default renderer
// costs far more memory and CPU than its software renderer on a plain window
// surface. A machine without a GPU render node has no hardware GL, so it gets
// the software renderer; SDL_RENDER_DRIVER or THOLA_RENDERER
// ("software" / "accelerated") override the choice.
bool wantSoftware() {
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver) return false;
  if (const char* choice = std::getenv("THOLA_RENDERER"); choice && *choice)
    return std::strcmp(choice, "accelerated") != 0;
#if defined(__ANDROID__)
  return false;
#else
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  }
  return true;
#endif
}

// SDL falls back to a driver that shows nothing when it finds no display.
// Chosen by name in SDL_VIDEODRIVER (tests, benchmarks), it is what was asked for.
bool withoutDisplay() {
  const char* chosen = SDL_GetCurrentVideoDriver();
  if (!chosen) return true;
  const std::string name = chosen;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !(asked && std::string(asked).find(name) != std::string::npos);
}

// Without DISPLAY, WAYLAND_DISPLAY or a driver asked for by name there is
// nothing to show a window on.
bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name); v && *v) return true;
  }
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

}  // namespace

void SdlRenderer::setWindowIcon(const std::filesystem::path& file) {
  if (!window_ || file.empty()) return;
  const PicturePtr icon = loadPicture(file, &log_);
  if (!icon) return;
  const auto pixels = icon->pixels();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels.data()), icon->width(), icon->height(), 32, icon->width() * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

SdlRenderer::SdlRenderer(Mode mode, Fonts& fonts, Log& log) : mode_(mode), fonts_(fonts), log_(log) {}

std::unique_ptr<SdlRenderer> SdlRenderer::create(Mode mode, Fonts& fonts, Log& log, const Setup& setup) {
  bool* noDisplay = setup.noDisplay;
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(mode, fonts, log));
  if (mode == Mode::Offscreen) {
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, setup.offscreenWidth), std::max(1, setup.offscreenHeight),
                                                 32, SDL_PIXELFORMAT_ARGB8888);
    if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
      log.error(std::string("offscreen renderer: ") + SDL_GetError());
      return nullptr;
    }
  } else {
    const bool software = wantSoftware();
    if (software) {
      // A software window surface (no GL) and SDL's software renderer on it.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // No display is reported by the caller in one line of its own; SDL's
    // attempts at one would only add noise.
    // An X display alone: SDL need not try Wayland first (it complains on the
    // console when it finds no runtime folder).
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!displayNamed() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (noDisplay) *noDisplay = true;
      return nullptr;
    }
    if (withoutDisplay()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      if (noDisplay) *noDisplay = true;
      return nullptr;
    }
    r->placed_ = SdlWindow::open(setup.title, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, setup.windowState, log);
    if (!r->placed_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    r->window_ = r->placed_->get();
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    if (!r->renderer_) {
      log.warn(std::string("renderer: ") + SDL_GetError() + "; trying the software renderer");
      r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
      log.error(std::string("renderer: ") + SDL_GetError());
      return nullptr;
    }
    log.info("renderer: " + r->driverName());
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  // The software renderer draws into the window's (or the offscreen) surface,
  // which keeps its pixels from one frame to the next.
  r->keepsFrame_ = r->driverName() == "software";
  // A GPU stretches and tints for nothing; the software renderer does not.
  if (r->keepsFrame_) r->derived_ = std::make_unique<SdlDerivedTextures>(r->renderer_);
  r->updateViewport();
  return r;
}

SdlRenderer::~SdlRenderer() {
  derived_.reset();
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  if (circle_) SDL_DestroyTexture(circle_);
  if (scratch_) SDL_DestroyTexture(scratch_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (placed_) {
    placed_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlRenderer::windowChanged() {
  if (placed_) placed_->changed();
}

void SdlRenderer::toggleFullscreen() {
  if (placed_) placed_->toggleFullscreen();
}

bool SdlRenderer::showAgain(const std::vector<PixelBox>& boxes) {
  if (!window_ || !keepsFrame_ || frames_ == 0) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const PixelBox whole{0, 0, surface->w, surface->h};
  std::vector<SDL_Rect> rects;
  for (const PixelBox& box : boxes) {
    const PixelBox b = box.intersected(whole);
    if (!b.empty()) rects.push_back({b.x0, b.y0, b.width(), b.height()});
  }
  if (rects.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0;
}

std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

void SdlRenderer::updateViewport() {
  int w = 1280, h = 720;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  float ratio = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0) ratio = static_cast<float>(w) / static_cast<float>(ww);
  }
  viewport_ = Viewport::fit(w, h, ratio);
}

void SdlRenderer::beginFrame(Color clear) {
  if (window_) updateViewport();
  areas_.clear();
  wholeFrame_ = true;
  // The canvas; drawing outside it (into the letterbox bars) is clipped.
  const PixelBox box = viewport_.canvas();
  const ClipRect canvas{box.x0, box.y0, box.width(), box.height()};
  clips_.assign(1, canvas);
  const SDL_Rect rect{canvas.x, canvas.y, canvas.w, canvas.h};
  SDL_RenderSetClipRect(renderer_, &rect);
  // Cleared by the first drawing: a background read into the whole frame
  // leaves nothing to clear.
  pendingClear_ = clear;
}

void SdlRenderer::clearIfPending() {
  if (!pendingClear_) return;
  const Color clear = *pendingClear_;
  pendingClear_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const ClipRect canvas = clips_.front();
  const SDL_Rect rect{canvas.x, canvas.y, canvas.w, canvas.h};
  if (clear.r > 0 || clear.g > 0 || clear.b > 0) {
    SDL_RenderSetClipRect(renderer_, &rect);
    SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderFillRect(renderer_, &rect);
  }
  const ClipRect& now = clips_.back();
  const SDL_Rect current{now.x, now.y, now.w, now.h};
  SDL_RenderSetClipRect(renderer_, &current);
}

void SdlRenderer::beginArea(PixelBox area, Color clear) {
  wholeFrame_ = false;
  pendingClear_.reset();
  area = area.intersected(viewport_.canvas());
  const ClipRect r{area.x0, area.y0, area.width(), area.height()};
  clips_.assign(1, r);
  if (area.empty()) return;
  areas_.push_back(r);
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(renderer_, &rect);
  SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
  SDL_RenderFillRect(renderer_, &rect);
}

void SdlRenderer::endFrame() {
  clearIfPending();
  if (window_ && keepsFrame_ && !areas_.empty()) {
    // Only the boxes drawn go to the screen; the window surface keeps the rest.
    std::vector<SDL_Rect> rects;
    rects.reserve(areas_.size());
    for (const ClipRect& a : areas_) rects.push_back({a.x, a.y, a.w, a.h});
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
      SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderPresent(renderer_);
  }
  areas_.clear();
  remade_ = false;
  dropUnseen();
  wholeFrame_ = false;
  ++frames_;
  if (frames_ % 120 == 0) evict();
}

template <typename Cache, typename Drop>
void SdlRenderer::dropTextures(Cache& cache, Drop drop) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (!drop(it->first, it->second)) {
      ++it;
      continue;
    }
    forgetDerived(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
    it = cache.erase(it);
  }
}

void SdlRenderer::evict() {
  const auto stale = [this](const auto&, CachedTexture& t) { return frames_ - t.lastUsed > kEvictAfterFrames; };
  dropTextures(textures_, stale);
  dropTextures(texts_, stale);
}

namespace {

// How many halvings a copy from `source` picture pixels onto `dst` device
// pixels can take without losing detail (at most two).
int levelFor(PixelRect source, float dstW, float dstH) {
  if (source.w <= 0 || source.h <= 0) return 0;
  const float shown = std::max(std::abs(dstW) / source.w, std::abs(dstH) / source.h);
  int level = 0;
  while (level < 2 && shown <= 0.5f / static_cast<float>(1 << level) + 1e-3f) ++level;
  return level;
}

}  // namespace

void SdlRenderer::dropUndrawnLarge(uint64_t keep) {
  // Only a whole frame draws all that shows: one drawn in parts leaves
  // pictures outside its boxes on screen without drawing them.
  if (!areas_.empty()) return;
  dropTextures(textures_, [&](uint64_t id, CachedTexture& t) {
    return id != keep && t.bytes() >= kLargeTextureBytes && t.lastUsed < frames_;
  });
}

void SdlRenderer::dropUnseen() {
  dropTextures(textures_, [&](uint64_t, CachedTexture& t) {
    const bool undrawn = t.lastUsed < frames_;
    // Drawn since the last whole frame that missed it: on screen again.
    if (undrawn && wholeFrame_ && t.unseenSince <= t.lastUsed) t.unseenSince = frames_;
    return t.bytes() >= kUnseenDropBytes && t.unseenSince > t.lastUsed && frames_ - t.unseenSince >= kUnseenFrames;
  });
}

SDL_Texture* SdlRenderer::textureFor(const Picture& picture, int maxLevel, int& level) {
  CachedTexture& entry = textures_[picture.id()];
  entry.lastUsed = frames_;
  // A texture kept smaller than this use needs is made again, larger.
  if (entry.texture && entry.generation == picture.generation() && entry.level <= maxLevel) {
    level = entry.level;
    return entry.texture;
  }
  // What was drawn with the old texture now looks a little different.
  if (entry.texture) remade_ = true;
  const int wanted = entry.texture ? std::min(entry.level, maxLevel) : maxLevel;
  if (picture.width() <= 0 || picture.height() <= 0) return nullptr;
  int w = picture.width(), h = picture.height();
  std::vector<uint8_t> reduced;
  if (wanted > 0) reduced = picture.halvedPixels(wanted, w, h);
  int actual = 0;
  while ((picture.width() >> actual) > w) ++actual;
  forgetDerived(entry.texture);
  if (entry.texture && (entry.width != w || entry.height != h)) {
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
  }
  if (!entry.texture) {
    if (static_cast<size_t>(w) * static_cast<size_t>(h) * 4 >= kLargeTextureBytes) dropUndrawnLarge(picture.id());
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!entry.texture) {
      log_.warn("texture for " + picture.name() + ": " + SDL_GetError());
      textures_.erase(picture.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    SDL_SetTextureUserData(entry.texture, &entry);
    entry.width = w;
    entry.height = h;
    entry.name = picture.name();
  }
  // Converted once, straight into the texture, to the target's native format;
  // a raw picture is read from its file into the texture itself.
  void* texels = nullptr;
  int texPitch = 0;
  if (SDL_LockTexture(entry.texture, nullptr, &texels, &texPitch) == 0) {
    const size_t bytes = static_cast<size_t>(h) * static_cast<size_t>(texPitch);
    const bool read = wanted == 0 && texPitch == w * 4 &&
                      picture.readRawArgbInto({static_cast<uint8_t*>(texels), bytes});
    if (!read) {
      const uint8_t* rgba = wanted > 0 ? reduced.data() : picture.pixels().data();
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, texels, texPitch);
    }
    SDL_UnlockTexture(entry.texture);
  }
  // Asked only now: a file that failed to decode just above gave the placeholder.
  entry.opaque = picture.knownOpaque();
  entry.generation = picture.generation();
  entry.level = actual;
  level = actual;
  // The texture holds the pixels now; a picture read from a file drops its
  // decoded copy (it decodes again if it is ever needed).
  picture.releasePixels();
  return entry.texture;
}

SdlRenderer::MemoryUse SdlRenderer::memoryUse() const {
  MemoryUse use;
  for (const auto& [id, t] : textures_) {
    ++use.pictureTextures, use.pictureTextureBytes += t.bytes();
    use.pictures.push_back({t.name, t.width, t.height, t.level, frames_ - t.lastUsed});
  }
  std::sort(use.pictures.begin(), use.pictures.end(), [](const auto& a, const auto& b) {
    const long long pa = 1LL * a.width * a.height, pb = 1LL * b.width * b.height;
    return pa != pb ? pa > pb : a.name < b.name;
  });
  for (const auto& [key, t] : texts_) ++use.textTextures, use.textTextureBytes += t.bytes();
  if (derived_) use.preparedTextures = derived_->textures(), use.preparedTextureBytes = derived_->bytes();
  // A window has a surface of its own only under the software renderer
  // (asking for it otherwise would make one).
  const SDL_Surface* target = surface_ ? surface_ : (window_ && keepsFrame_ ? SDL_GetWindowSurface(window_) : nullptr);
  if (target) use.targetBytes = static_cast<size_t>(target->pitch) * static_cast<size_t>(target->h);
  if (scratch_) use.workBytes += static_cast<size_t>(scratchWidth_) * static_cast<size_t>(scratchRows_) * 4;
  if (circle_) use.workBytes += static_cast<size_t>(circleRadius_) * static_cast<size_t>(circleRadius_) * 16;
  return use;
}

void SdlRenderer::forgetDerived(SDL_Texture* texture) {
  if (derived_ && texture) derived_->forget(texture);
}

void SdlRenderer::copy(SDL_Texture* texture, const Affine& toPixels, Rect local, PixelRect source,
                       Color color) {
  if (!texture || local.w <= 0 || local.h <= 0 || color.a <= 0.001f) return;
  const Frame f = frameOf(toPixels);
  if (f.sx <= 1e-6f || f.sy <= 1e-6f) return;
  clearIfPending();
  SDL_FRect dst;
  dst.x = f.ox + local.x * f.sx;
  dst.w = local.w * f.sx;
  dst.h = local.h * f.sy;
  dst.y = f.mirrored ? f.oy + local.y * f.sy : f.oy - (local.y + local.h) * f.sy;
  const PixelEdges edges = edgesOf(f, local);
  SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
               std::max(1, static_cast<int>(std::lround(source.w))),
               std::max(1, static_cast<int>(std::lround(source.h)))};
  const Uint8 r = byte(color.r), g = byte(color.g), b = byte(color.b);
  if (f.angle == 0 && !f.mirrored) {
    const float x0 = static_cast<float>(edges.x0), y0 = static_cast<float>(edges.y0);
    const SDL_FRect snapped{x0, y0, static_cast<float>(edges.x1 - edges.x0), static_cast<float>(edges.y1 - edges.y0)};
    if (snapped.w <= 0 || snapped.h <= 0) return;
    const int w = static_cast<int>(snapped.w), h = static_cast<int>(snapped.h);
    if (!derived_ || (src.w == w && src.h == h)) {
      SDL_SetTextureColorMod(texture, r, g, b);
      SDL_SetTextureAlphaMod(texture, byte(color.a));
      // Art without a see-through pixel, at full strength, covers what is
      // under it: copied, not blended (the same pixels, a row copy each row).
      const auto* cached = static_cast<const CachedTexture*>(SDL_GetTextureUserData(texture));
      const bool cover = cached && cached->opaque && byte(color.a) == 255;
      if (cover) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      SDL_RenderCopyF(renderer_, texture, &src, &snapped);
      if (cover) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      return;
    }
    // SDL would stretch a clipped copy from the clipped part of its source,
    // which samples differently from the whole copy: stretched here instead,
    // the part inside the clip mapped from the whole, so a frame drawn in
    // parts has the pixels of one drawn whole.
    const PixelBox at{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0) + w, static_cast<int>(y0) + h};
    stretchedCopy(texture, src, at, Rgba8{r, g, b, byte(color.a)});
  } else {
    // A turned frame's axis lengths come out a hair short of whole (a text
    // block at scale 1 is 15.999999 pixels wide), and SDL cuts the size to
    // whole pixels: the copy would be squeezed a pixel narrower and lower,
    // smearing small glyphs. A size within a rounding error of whole is whole.
    dst.w = wholeIfNear(dst.w);
    dst.h = wholeIfNear(dst.h);
    // SDL scales a turned copy into a temporary surface before turning it:
    // the region already at the size it is drawn at skips that.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (derived_ && w > 0 && h > 0 && (src.w != w || src.h != h)) {
      if (SDL_Texture* ready = derived_->find({texture, src.x, src.y, src.w, src.h, w, h}, frames_)) {
        texture = ready;
        src = {0, 0, w, h};
      }
    }
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, byte(color.a));
    const SDL_FPoint centre{f.ox - dst.x, f.oy - dst.y};
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, f.angle, &centre,
                      f.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }
}

SDL_Texture* SdlRenderer::scratch() {
  // As wide as the target (a visible part never is wider), a band of rows deep.
  const int width = std::max(1, viewport_.pixelWidth);
  if (scratch_ && scratchWidth_ == width) return scratch_;
  if (scratch_) SDL_DestroyTexture(scratch_);
  scratchWidth_ = width;
  scratchRows_ = std::max(1, kScratchPixels / width);
  scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, scratchRows_);
  if (scratch_) SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
  return scratch_;
}

void SdlRenderer::stretchedCopy(SDL_Texture* texture, SDL_Rect src, PixelBox at, Rgba8 color) {
  if (clips_.empty()) return;
  const ClipRect& c = clips_.back();
  const PixelBox visible = at.intersected({c.x, c.y, c.x + c.w, c.y + c.h});
  if (visible.empty()) return;
  int textureW = 0, textureH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
  const SDL_Rect bounds{0, 0, textureW, textureH};
  if (!SDL_IntersectRect(&src, &bounds, &src)) return;
  const int w = at.width(), h = at.height();
  // Drawn the same way frame after frame: the copy prepared at this size,
  // cut by the clip one to one (which is exact).
  if (SDL_Texture* ready = derived_->find({texture, src.x, src.y, src.w, src.h, w, h}, frames_)) {
    SDL_SetTextureColorMod(ready, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(ready, color.a);
    const SDL_Rect dst{at.x0, at.y0, w, h};
    SDL_RenderCopy(renderer_, ready, nullptr, &dst);
    return;
  }
  PixelSource source;
  SDL_Texture* band = scratch();
  if (!band || !lockTexturePixels(texture, src, source)) return;
  SDL_SetTextureColorMod(band, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(band, color.a);
  const int width = visible.width();
  for (int y = visible.y0; y < visible.y1; y += scratchRows_) {
    const int rows = std::min(scratchRows_, visible.y1 - y);
    void* texels = nullptr;
    int pitch = 0;
    // Locking waits for the last band's copy to be drawn.
    if (SDL_LockTexture(band, nullptr, &texels, &pitch) != 0) break;
    const PixelBox part{visible.x0 - at.x0, y - at.y0, visible.x1 - at.x0, y + rows - at.y0};
    stretch_(source, w, h, part, {static_cast<uint32_t*>(texels), pitch / 4});
    SDL_UnlockTexture(band);
    const SDL_Rect from{0, 0, width, rows}, to{visible.x0, y, width, rows};
    SDL_RenderCopy(renderer_, band, &from, &to);
  }
  SDL_UnlockTexture(texture);
}

bool SdlRenderer::readIntoFrame(const Picture& picture, const Affine& toPixels, Rect local, PixelRect source,
                                Color color) {
  // Only art seen for the first time, opaque, at full strength, unturned,
  // whole and as wide as the frame: the splash's background.
  if (!keepsFrame_ || !wholeFrame_ || !picture.knownOpaque() || picture.pixelsResident()) return false;
  if (textures_.count(picture.id()) != 0 || clips_.empty()) return false;
  if (byte(color.r) != 255 || byte(color.g) != 255 || byte(color.b) != 255 || byte(color.a) != 255) return false;
  const int w = picture.width(), h = picture.height();
  if (source.x != 0 || source.y != 0 || source.w != static_cast<float>(w) || source.h != static_cast<float>(h))
    return false;
  const Frame f = frameOf(toPixels);
  if (f.angle != 0 || f.mirrored) return false;
  // Shown at half its size or less, it is drawn from a halved texture.
  if (levelFor(source, local.w * f.sx, local.h * f.sy) != 0) return false;
  // The edges a copy snaps to (see copy()).
  const PixelEdges edges = edgesOf(f, local);
  const int shownW = edges.x1 - edges.x0, shownH = edges.y1 - edges.y0;
  SDL_Surface* target = window_ ? SDL_GetWindowSurface(window_) : surface_;
  if (!target || shownW <= 0 || shownH <= 0) return false;
  const ClipRect clip = clips_.back();
  const int top = edges.y0;
  if (edges.x0 != 0 || shownW != target->w || clip.x > 0 || clip.x + clip.w < shownW ||
      top < std::max(clip.y, 0) || top + shownH > std::min(clip.y + clip.h, target->h))
    return false;
  const Uint32 format = target->format->format;
  if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) || target->pitch != shownW * 4)
    return false;
  // Covering the whole frame, it needs no clear under it; otherwise what was
  // drawn so far must be in the surface before the rows are read over it.
  if (top == 0 && shownH == target->h) pendingClear_.reset();
  clearIfPending();
  SDL_RenderFlush(renderer_);
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  auto* rows = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(top) * static_cast<size_t>(target->pitch);
  const bool read = shownW == w && shownH == h
                        ? picture.readRawArgbInto({rows, static_cast<size_t>(h) * static_cast<size_t>(target->pitch)})
                        : stretchRawIntoFrame(picture, shownW, shownH, {reinterpret_cast<uint32_t*>(rows), shownW});
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return read;
}

bool SdlRenderer::stretchRawIntoFrame(const Picture& picture, int width, int height, const PixelTarget& out) {
  // The file's rows a band at a time, stretched straight into the frame: the
  // pixels a stretched copy of its texture would give (the same stretch, and
  // an opaque copy blends as a plain one), with no texture made for it.
  const int w = picture.width(), h = picture.height();
  // Rows enough that the file is opened a dozen times or so, not once a few rows.
  constexpr int kBandPixels = 1 << 16;
  const int bandRows = std::clamp(kBandPixels / std::max(1, w), 2, h);
  std::vector<uint32_t> band(static_cast<size_t>(w) * static_cast<size_t>(bandRows));
  int bandTop = -1;
  const auto rowAt = [&](int y) -> const uint32_t* {
    if (bandTop < 0 || y < bandTop || std::min(y + 1, h - 1) >= bandTop + bandRows) {
      // From y on, so the row after it comes in the same band.
      bandTop = std::min(y, h - bandRows);
      const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(band.data()), band.size() * 4);
      if (!picture.readRawArgbRowsInto(bandTop, bandRows, bytes)) return nullptr;
    }
    return band.data() + static_cast<size_t>(y - bandTop) * static_cast<size_t>(w);
  };
  return stretch_(rowAt, w, h, width, height, {0, 0, width, height}, out);
}

void SdlRenderer::drawPicture(const Affine& toPixels, const Picture& picture, Rect local,
                              PixelRect source, Color color) {
  if (readIntoFrame(picture, toPixels, local, source, color)) return;
  const Frame f = frameOf(toPixels);
  int level = 0;
  SDL_Texture* texture = textureFor(picture, levelFor(source, local.w * f.sx, local.h * f.sy), level);
  if (level > 0) {
    const float k = 1.0f / static_cast<float>(1 << level);
    source = {source.x * k, source.y * k, source.w * k, source.h * k};
  }
  copy(texture, toPixels, local, source, color);
}

void SdlRenderer::fillRect(const Affine& toPixels, Rect local, Color color) {
  if (color.a <= 0.001f || local.w <= 0 || local.h <= 0) return;
  clearIfPending();
  const Frame f = frameOf(toPixels);
  if (f.angle == 0) {
    // Snapped as copies snap (SDL would cut the corner and the size down
    // each on its own): fills and pictures that share an edge meet.
    const PixelEdges e = edgesOf(f, local);
    const SDL_Rect r{e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
    if (r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    SDL_RenderFillRect(renderer_, &r);
    return;
  }
  const Vec2 a{local.x, local.y}, b{local.x + local.w, local.y};
  const Vec2 c{local.x + local.w, local.y + local.h}, d{local.x, local.y + local.h};
  const MeshVertex tris[6] = {{a, {}}, {b, {}}, {c, {}}, {a, {}}, {c, {}}, {d, {}}};
  drawMesh(toPixels, nullptr, tris, color);
}

SDL_Texture* SdlRenderer::circleTexture() {
  if (circle_) return circle_;
  const int size = circleRadius_ * 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
  const float r = static_cast<float>(circleRadius_);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      pixels[static_cast<size_t>(y * size + x)] = (static_cast<uint32_t>(byte(coverage)) << 24) | 0xFFFFFFu;
    }
  }
  // Streaming, as every texture here: a stretched copy reads its pixels.
  circle_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size, size);
  if (!circle_) return nullptr;
  SDL_UpdateTexture(circle_, nullptr, pixels.data(), size * 4);
  SDL_SetTextureBlendMode(circle_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(circle_, SDL_ScaleModeLinear);
  return circle_;
}

void SdlRenderer::fillRoundRect(const Affine& toPixels, Rect local, float radius, Color color) {
  radius = std::min({radius, local.w / 2, local.h / 2});
  if (radius <= 0.5f) {
    fillRect(toPixels, local, color);
    return;
  }
  SDL_Texture* circle = circleTexture();
  if (!circle) {
    fillRect(toPixels, local, color);
    return;
  }
  // Nine pieces: the circle's quarters in the corners, the rest flat.
  const float R = static_cast<float>(circleRadius_);
  const float x0 = local.x, x1 = local.x + radius, x2 = local.x + local.w - radius;
  const float y0 = local.y, y1 = local.y + radius, y2 = local.y + local.h - radius, y3 = local.y + local.h;
  copy(circle, toPixels, {x0, y2, radius, radius}, {0, 0, R, R}, color);
  copy(circle, toPixels, {x2, y2, radius, radius}, {R, 0, R, R}, color);
  copy(circle, toPixels, {x0, y0, radius, radius}, {0, R, R, R}, color);
  copy(circle, toPixels, {x2, y0, radius, radius}, {R, R, R, R}, color);
  fillRect(toPixels, {x1, y0, x2 - x1, y3 - y0}, color);
  fillRect(toPixels, {x0, y1, radius, y2 - y1}, color);
  fillRect(toPixels, {x2, y1, radius, y2 - y1}, color);
}

void SdlRenderer::drawMesh(const Affine& toPixels, const Picture* picture,
                           std::span<const MeshVertex> triangles, Color color) {
  if (triangles.empty() || color.a <= 0.001f) return;
  clearIfPending();
  // Mesh coordinates are normalised, so any cached size serves.
  int level = 0;
  SDL_Texture* texture = picture ? textureFor(*picture, 1, level) : nullptr;
  if (picture && !texture) return;
  if (texture) SDL_SetTextureColorMod(texture, 255, 255, 255), SDL_SetTextureAlphaMod(texture, 255);
  const SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  std::vector<SDL_Vertex> v(triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Vec2 p = toPixels.apply(triangles[i].position);
    v[i].position = {p.x, p.y};
    v[i].color = c;
    v[i].tex_coord = {triangles[i].uv.x, triangles[i].uv.y};
  }
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

const SdlRenderer::CachedTexture* SdlRenderer::textTexture(const TextDraw& text, int pixelSize,
                                                          int outline) {
  const int wrap = text.style.wrapWidth > 0
                       ? static_cast<int>(std::lround(text.style.wrapWidth * viewport_.scale))
                       : 0;
  std::string key = text.style.font;
  key += '|' + std::to_string(pixelSize) + '|' + std::to_string(outline) + '|' + std::to_string(wrap) +
         '|' + std::to_string(static_cast<int>(text.style.align)) + '|';
  key.append(text.text);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frames_;
    return &it->second;
  }
  TTF_Font* font = fonts_.font(text.style.font, pixelSize, outline);
  if (!font) return nullptr;
  const auto lines = wrapText(font, text.text, wrap);
  const int skip = TTF_FontLineSkip(font);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const auto& line : lines) {
    SDL_Surface* s = line.empty() ? nullptr
                                  : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    rendered.push_back(s);
    if (s) width = std::max(width, s->w);
  }
  const int height = std::max(1, skip * static_cast<int>(lines.size()) + 2 * outline);
  width = std::max(1, width);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  CachedTexture entry;
  if (block) {
    SDL_FillRect(block, nullptr, 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      int x = 0;
      if (text.style.align == TextAlign::Centre) x = (width - s->w) / 2;
      if (text.style.align == TextAlign::Right) x = width - s->w;
      SDL_Rect at{x, static_cast<int>(i) * skip, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, block, &at);
    }
    // Streaming, as every texture here: a stretched copy reads its pixels.
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (entry.texture) SDL_UpdateTexture(entry.texture, nullptr, block->pixels, block->pitch);
    entry.width = width;
    entry.height = height;
    SDL_FreeSurface(block);
  }
  for (SDL_Surface* s : rendered) {
    if (s) SDL_FreeSurface(s);
  }
  if (!entry.texture) return nullptr;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  entry.lastUsed = frames_;
  return &texts_.emplace(std::move(key), entry).first->second;
}

namespace {

// Rasterised at the canvas scale so it is sharp at rest; element scale
// (popups growing in) stretches the cached texture instead of re-rendering.
int textPixelSize(const TextDraw& text, float scale) {
  return std::clamp(static_cast<int>(std::lround(text.style.pixelSize * scale)), 4, 400);
}
int outlinePixels(int pixelSize) { return std::max(1, pixelSize / 14); }
float shadowOffset(const TextDraw& text) { return std::max(1.5f, text.style.pixelSize * 0.06f); }

// Where a text block of width x height target pixels goes in the text's box.
Rect placedBlock(const TextDraw& text, int width, int height, float unitsPerPixel) {
  const float w = static_cast<float>(width) * unitsPerPixel;
  const float h = static_cast<float>(height) * unitsPerPixel;
  Rect r{text.box.x, text.box.y + (text.box.h - h) / 2, w, h};
  if (text.style.align == TextAlign::Centre) r.x = text.box.x + (text.box.w - w) / 2;
  if (text.style.align == TextAlign::Right) r.x = text.box.x + text.box.w - w;
  return r;
}

}  // namespace

void SdlRenderer::drawText(const Affine& toPixels, const TextDraw& text) {
  if (text.text.empty()) return;
  const int pixelSize = textPixelSize(text, viewport_.scale);
  const CachedTexture* fill = textTexture(text, pixelSize, 0);
  if (!fill) return;
  const float unitsPerPixel = 1.0f / viewport_.scale;
  auto placed = [&](const CachedTexture& t, float dx, float dy) {
    Rect r = placedBlock(text, t.width, t.height, unitsPerPixel);
    r.x += dx;
    r.y += dy;
    return r;
  };
  const PixelRect whole{0, 0, static_cast<float>(fill->width), static_cast<float>(fill->height)};
  if (text.shadow.a > 0) {
    const float off = shadowOffset(text);
    copy(fill->texture, toPixels, placed(*fill, off, -off), whole, text.shadow);
  }
  if (text.outline.a > 0) {
    const int outline = outlinePixels(pixelSize);
    if (const CachedTexture* o = textTexture(text, pixelSize, outline)) {
      copy(o->texture, toPixels, placed(*o, 0, 0),
           {0, 0, static_cast<float>(o->width), static_cast<float>(o->height)}, text.outline);
    }
  }
  copy(fill->texture, toPixels, placed(*fill, 0, 0), whole, text.color);
}

Rect SdlRenderer::textBounds(const TextDraw& text) {
  if (text.text.empty()) return {};
  // The block drawText places (the same texture), grown by the outline's
  // width and the shadow's offset on every side.
  const int pixelSize = textPixelSize(text, viewport_.scale);
  const CachedTexture* fill = textTexture(text, pixelSize, 0);
  if (!fill) return {};
  const float unitsPerPixel = 1.0f / viewport_.scale;
  const Rect r = placedBlock(text, fill->width, fill->height, unitsPerPixel);
  float grow = 0;
  if (text.outline.a > 0) grow += 2.0f * static_cast<float>(outlinePixels(pixelSize)) * unitsPerPixel;
  if (text.shadow.a > 0) grow += shadowOffset(text);
  return {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
}

void SdlRenderer::pushClip(const Affine& toPixels, Rect local) {
  const Extent e = extentOf(toPixels, local);
  ClipRect r{static_cast<int>(std::floor(e.minX)), static_cast<int>(std::floor(e.minY)), 0, 0};
  r.w = static_cast<int>(std::ceil(e.maxX)) - r.x;
  r.h = static_cast<int>(std::ceil(e.maxY)) - r.y;
  if (!clips_.empty()) {
    const ClipRect& top = clips_.back();
    const int x0 = std::max(r.x, top.x), y0 = std::max(r.y, top.y);
    const int x1 = std::min(r.x + r.w, top.x + top.w), y1 = std::min(r.y + r.h, top.y + top.h);
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips_.push_back(r);
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::popClip() {
  if (clips_.size() <= 1) return;
  clips_.pop_back();
  const ClipRect& r = clips_.back();
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

std::shared_ptr<Picture> SdlRenderer::capture() {
  if (frames_ == 0) {
    log_.warn("screenshot: nothing drawn yet");
    return nullptr;
  }
  const int w = viewport_.pixelWidth, h = viewport_.pixelHeight;
  auto shot = std::make_shared<Picture>("frame", w, h);
  bool ok = false;
  if (surface_) {
    SDL_RenderFlush(renderer_);
    ok = SDL_ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch,
                           SDL_PIXELFORMAT_RGBA32, shot->editPixels().data(), w * 4) == 0;
  } else {
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->editPixels().data(),
                              w * 4) == 0;
  }
  if (!ok) {
    log_.warn(std::string("screenshot: ") + SDL_GetError());
    return nullptr;
  }
  // Frames are opaque; some paths leave alpha 0.
  auto px = shot->editPixels();
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return shot;
}

bool SdlRenderer::screenshot(const std::filesystem::path& path) {
  const auto shot = capture();
  return shot && writePng(*shot, path, &log_);
}

}  // namespace platform
