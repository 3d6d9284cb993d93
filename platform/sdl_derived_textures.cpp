#include "platform/sdl_derived_textures.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

namespace platform {

size_t SdlDerivedTextures::Hash::operator()(const Use& u) const {
  size_t h = std::hash<const void*>()(u.source);
  for (int v : {u.x, u.y, u.w, u.h, u.width, u.height, (u.r << 16) | (u.g << 8) | u.b})
    h = h * 1000003u ^ static_cast<size_t>(v);
  return h;
}

SdlDerivedTextures::~SdlDerivedTextures() {
  for (auto& [use, entry] : uses_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

SDL_Texture* SdlDerivedTextures::find(const Use& use, uint64_t frame, bool* made) {
  if (frame != frame_) {
    // A copy lives while its use runs: drawn frame after frame. What stood
    // still (not drawn again) or moved on to another size is dropped.
    frame_ = frame;
    evict(frame, kKeepFrames);
  }
  auto [it, fresh] = uses_.try_emplace(use);
  Entry& e = it->second;
  if (fresh || e.lastUsed + 1 < frame) e.run = 0;
  if (e.lastUsed != frame) ++e.run;
  e.lastUsed = frame;
  const size_t size = static_cast<size_t>(use.width) * static_cast<size_t>(use.height) * 4;
  if (!e.texture && !e.failed && e.run >= kRunFrames && bytes_ + size <= kBudgetBytes) {
    e.texture = make(use);
    if (e.texture) bytes_ += size;
    e.failed = !e.texture;
    if (made) *made = true;
  }
  return e.texture;
}

SDL_Texture* SdlDerivedTextures::make(const Use& use) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, use.width,
                                     use.height);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(use.source, &scale);
  SDL_SetTextureScaleMode(t, scale);  // a turned copy is smoothed like its source
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(use.source, &mode);
  SDL_GetTextureColorMod(use.source, &r, &g, &b);
  SDL_GetTextureAlphaMod(use.source, &a);
  bool ok = SDL_SetRenderTarget(renderer_, t) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The same stretch the draw would make, tinted, alpha kept as it is.
    SDL_SetTextureBlendMode(use.source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(use.source, use.r, use.g, use.b);
    SDL_SetTextureAlphaMod(use.source, 255);
    const SDL_Rect src{use.x, use.y, use.w, use.h};
    ok = SDL_RenderCopy(renderer_, use.source, &src, nullptr) == 0;
  }
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureBlendMode(use.source, mode);
  SDL_SetTextureColorMod(use.source, r, g, b);
  SDL_SetTextureAlphaMod(use.source, a);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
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
