// Copies of a texture made for one use that repeats frame after frame: a
// region stretched to the size it is drawn at. On SDL's software renderer a
// stretched copy costs a scaling pass every frame; drawing the prepared copy
// (tinted as it is drawn) is one plain blend, and a clip cuts it exactly. The
// copies are stretched by LinearStretch, so they hold the very pixels a copy
// stretched on the spot has. The copies together stay within a small budget
// (memory counts as much as time). A use is prepared the third frame running
// it is seen (sizes that animate are not, nor the last steps of an easing); a
// copy not drawn in the last two frames is dropped, so only what is drawn
// frame after frame holds one, and every copy of a texture goes when it
// changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/linear_stretch.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// The texture's pixels (a streaming one), from the region's top-left; unlock after.
bool lockTexturePixels(SDL_Texture* texture, const SDL_Rect& region, PixelSource& pixels);

class SdlDerivedTextures {
 public:
  struct Use {
    SDL_Texture* source = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // the region of the source
    int width = 0, height = 0;       // the size it is drawn at
    bool operator==(const Use&) const = default;
  };

  // All copies together. The lobby fills it as it comes in (its parts are
  // drawn frame after frame while they slide in) and holds a tenth of it at
  // rest, but the memory the copies took on the way in stays in the peak.
  static constexpr size_t kBudgetBytes = size_t{1} << 20;

  explicit SdlDerivedTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlDerivedTextures();
  SdlDerivedTextures(const SdlDerivedTextures&) = delete;
  SdlDerivedTextures& operator=(const SdlDerivedTextures&) = delete;

  // The prepared copy for `use` (the region stretched, untinted), or null
  // while it is not worth one. `frame` counts frames drawn. The source is a
  // streaming texture (its pixels are read).
  SDL_Texture* find(const Use& use, uint64_t frame);
  // Drops the copies of `source` (changed or about to be destroyed).
  void forget(SDL_Texture* source);
  // Drops what was not used in the last `frames` frames.
  void evict(uint64_t frame, uint64_t frames);
  size_t textures() const;
  size_t bytes() const { return bytes_; }

 private:
  struct Hash {
    size_t operator()(const Use& u) const;
  };
  static constexpr int kRunFrames = 3;
  static constexpr uint64_t kKeepFrames = 2;
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    int run = 0;  // frames running it was drawn
    bool failed = false;
  };
  SDL_Texture* make(const Use& use);
  void drop(const std::pair<const Use, Entry>& item);

  SDL_Renderer* renderer_;
  LinearStretch stretch_;
  std::unordered_map<Use, Entry, Hash> uses_;
  uint64_t frame_ = 0;
  size_t bytes_ = 0;
};

}  // namespace platform
