// Text as coverage masks, rendered with SDL_ttf from the fonts in data/fonts.
// FreeType is not thread-safe, so every render takes the object's lock.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "tools/assets/mask.h"

namespace assets {

enum class Weight { Regular, Bold, Black };

struct TextMask {
  Mask mask;
  // Ink box: the part of the mask that has coverage.
  float inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
};

class Fonts {
 public:
  // Throws std::runtime_error when SDL_ttf or a font file cannot be opened.
  explicit Fonts(std::filesystem::path fontDir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // `outline` widens every glyph by that many pixels (for outlined titles).
  TextMask render(const std::string& text, int px, Weight weight, int outline = 0);

 private:
  std::filesystem::path dir_;
  std::mutex lock_;
};

// Places a text mask so that its ink box is centred on (cx, cy), scaled by
// (sx, sy) and turned by `rotation` radians about that centre.
Mask placeText(const TextMask& t, int w, int h, float cx, float cy, float sx = 1, float sy = 1,
               float rotation = 0);

}  // namespace assets
