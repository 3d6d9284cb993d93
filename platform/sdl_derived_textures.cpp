/*
 * Counts how many frames running each stretched use of a texture is drawn, and keeps a ready-made
 * copy once the run is long enough. A lookup first clears out stale entries when the frame number
 * has moved on, then updates the run and may build the copy by reading the source's pixels. The
 * byte total is raised when a copy is made and lowered when it is dropped, so the budget check
 * depends on both staying in step.
 */
#include "platform/sdl_derived_textures.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

namespace platform {

bool lockTexturePixels(SDL_Texture* texture, const SDL_Rect& region, PixelSource& pixels) {
  void* texels = nullptr;
  int pitch = 0;
  // The whole texture is locked, so the region's offset is added by hand below; the caller must
  // have checked that the region lies inside.
  if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return false;
  pixels.pitch = pitch / 4;
  pixels.pixels = static_cast<const uint32_t*>(texels) + static_cast<ptrdiff_t>(region.y) * pixels.pitch + region.x;
  pixels.width = region.w;
  pixels.height = region.h;
  return true;
}

size_t SdlDerivedTextures::Hash::operator()(const Use& u) const {
  size_t h = std::hash<const void*>()(u.source);
  for (int v : {u.x, u.y, u.w, u.h, u.width, u.height})
    h = h * 1000003u ^ static_cast<size_t>(v);
  return h;
}

SdlDerivedTextures::~SdlDerivedTextures() {
  for (auto& [use, entry] : uses_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

SDL_Texture* SdlDerivedTextures::find(const Use& use, uint64_t frame) {
  if (frame != frame_) {
    // A copy lives while its use runs: drawn frame after frame. What stood
    // still (not drawn again) or moved on to another size is dropped.
    frame_ = frame;
    evict(frame, kKeepFrames);
  }
  auto [it, fresh] = uses_.try_emplace(use);
  Entry& e = it->second;
  // Drawn in frames 10, 11 and 12, a use reaches run 3 and gets its copy; drawn in 10 and 12 only,
  // it starts again at 1. Repeated draws within one frame count once.
  if (fresh || e.lastUsed + 1 < frame) e.run = 0;
  if (e.lastUsed != frame) ++e.run;
  e.lastUsed = frame;
  const size_t size = static_cast<size_t>(use.width) * static_cast<size_t>(use.height) * 4;
  if (!e.texture && !e.failed && e.run >= kRunFrames && bytes_ + size <= kBudgetBytes) {
    e.texture = make(use);
    if (e.texture) bytes_ += size;
    // A failure is remembered while the entry lives, so it is not retried every frame; a use
    // refused for budget is not marked and can succeed later.
    e.failed = !e.texture;
  }
  return e.texture;
}

SDL_Texture* SdlDerivedTextures::make(const Use& use) {
  int sourceW = 0, sourceH = 0;
  if (SDL_QueryTexture(use.source, nullptr, nullptr, &sourceW, &sourceH) != 0) return nullptr;
  if (use.x < 0 || use.y < 0 || use.w <= 0 || use.h <= 0 || use.x + use.w > sourceW || use.y + use.h > sourceH)
    return nullptr;
  PixelSource source;
  if (!lockTexturePixels(use.source, {use.x, use.y, use.w, use.h}, source)) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, use.width,
                                     use.height);
  void* to = nullptr;
  int toPitch = 0;
  if (t && SDL_LockTexture(t, nullptr, &to, &toPitch) == 0) {
    stretch_(source, use.width, use.height, {0, 0, use.width, use.height}, {static_cast<uint32_t*>(to), toPitch / 4});
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(use.source, &scale);
    SDL_SetTextureScaleMode(t, scale);  // a turned copy is smoothed like its source
  } else if (t) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  // Reached even when no copy could be made, since the source was locked above.
  SDL_UnlockTexture(use.source);
  return t;
}

size_t SdlDerivedTextures::textures() const {
  return static_cast<size_t>(std::count_if(uses_.begin(), uses_.end(), [](auto& u) { return u.second.texture; }));
}

void SdlDerivedTextures::drop(const std::pair<const Use, Entry>& item) {
  if (!item.second.texture) return;
  SDL_DestroyTexture(item.second.texture);
  bytes_ -= static_cast<size_t>(item.first.width) * static_cast<size_t>(item.first.height) * 4;
}

// Entries are keyed by the texture's address, so this must run before the source is destroyed: a
// new texture could reuse that address and match an old copy.
void SdlDerivedTextures::forget(SDL_Texture* source) {
  std::erase_if(uses_, [&](auto& item) {
    if (item.first.source != source) return false;
    drop(item);
    return true;
  });
}

void SdlDerivedTextures::evict(uint64_t frame, uint64_t frames) {
  std::erase_if(uses_, [&](auto& item) {
    if (frame - item.second.lastUsed <= frames) return false;
    drop(item);
    return true;
  });
}

}  // namespace platform
