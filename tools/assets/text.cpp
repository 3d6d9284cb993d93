/*
 * Renders strings into coverage masks and places them on a canvas-sized mask. Constructing Fonts
 * starts SDL_ttf and checks that the font files exist; render then opens the font anew for each
 * call and measures the box that holds visible ink. placeText centres by that box, not by the
 * surface, so blank margins do not shift the text.
 */
#include "tools/assets/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

namespace assets {

namespace {
const char* fileFor(Weight w) {
  switch (w) {
    case Weight::Regular:
      return "Lato-Regular.ttf";
    case Weight::Bold:
      return "Lato-Bold.ttf";
    case Weight::Black:
      return "Lato-Black.ttf";
  }
  return "Lato-Regular.ttf";
}
}  // namespace

Fonts::Fonts(std::filesystem::path fontDir) : dir_(std::move(fontDir)) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  for (Weight w : {Weight::Regular, Weight::Bold, Weight::Black}) {
    const auto file = dir_ / fileFor(w);
    if (!std::filesystem::exists(file)) throw std::runtime_error("missing font " + file.string());
  }
}

Fonts::~Fonts() { TTF_Quit(); }

TextMask Fonts::render(const std::string& text, int px, Weight weight, int outline) {
  // Held until the function returns, so opening, rendering and closing a font never overlap with
  // another render on this object.
  std::lock_guard<std::mutex> hold(lock_);
  const auto file = (dir_ / fileFor(weight)).string();
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (!font) throw std::runtime_error("cannot open font " + file + ": " + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font, 1);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  // Closed before the surface is checked, so the font is released on the failure path too.
  TTF_CloseFont(font);
  if (!s) throw std::runtime_error("cannot render text '" + text + "': " + TTF_GetError());
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) throw std::runtime_error("cannot convert text surface");
  TextMask out{Mask(argb->w, argb->h)};
  int x0 = argb->w, y0 = argb->h, x1 = 0, y1 = 0;
  for (int y = 0; y < argb->h; ++y) {
    // Rows are stepped by pitch, which is in bytes and can be larger than the width times four.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const float a = static_cast<float>(row[x] >> 24) / 255.f;
      out.mask.at(x, y) = a;
      // Ignores the faintest edge pixels: an alpha of 5 out of 255 is left out of the box, 6
      // counts. The mask keeps both.
      if (a > 0.02f) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        // The right and bottom bounds are exclusive, hence the + 1.
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
  }
  SDL_FreeSurface(argb);
  // No pixel passed the threshold, so the box still has its inverted start values; make it empty.
  if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
  out.inkX0 = static_cast<float>(x0);
  out.inkY0 = static_cast<float>(y0);
  out.inkX1 = static_cast<float>(x1);
  out.inkY1 = static_cast<float>(y1);
  return out;
}

Mask placeText(const TextMask& t, int w, int h, float cx, float cy, float sx, float sy,
               float rotation) {
  const float ix = (t.inkX0 + t.inkX1) / 2, iy = (t.inkY0 + t.inkY1) / 2;
  // Read from the right: the ink centre goes to the origin, is scaled and turned there, then moves
  // to (cx, cy).
  const Affine a = Affine::translate(cx, cy) * Affine::rotate(rotation) * Affine::scale(sx, sy) *
                   Affine::translate(-ix, -iy);
  return transformed(t.mask, w, h, a);
}

}  // namespace assets
