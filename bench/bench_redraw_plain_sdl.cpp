// A full redraw of the splash and of the lobby against plain SDL drawing the
// same scene: the frame the game draws is taken down call by call (pictures
// with their places, tints and angles, texts, rects, meshes, clips), and a
// plain SDL program on a software renderer of its own draws the same: each
// picture a texture of the whole picture copied (stretched, rotated, tinted)
// by SDL, each text a texture pre-rendered once in its colour by SDL_ttf, each
// rect (rounded or not) one filled rect. Rounds alternate the two; it prints
// the game's frame and the reference's, min / median / max, and the ratio of
// each round's two medians, min / median / max over the rounds.
//   bench_redraw_plain_sdl [frames per round] [rounds]
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/fonts.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform;

// One flat record serves every kind of call, and a kind leaves the fields it has no use for empty.
// Recorder fills it by position, so moving or inserting a field means changing each push_back
// there.
struct Call {
  enum Kind { Picture, Fill, Mesh, Text, Clip, Unclip } kind;
  Affine toPixels;
  const platform::Picture* picture = nullptr;
  Rect local;
  PixelRect source;
  Color color;
  std::vector<MeshVertex> triangles;
  std::string text;
  TextStyle style;
  Color outline{0, 0, 0, 0}, shadow{0, 0, 0, 0};
};

// Takes a frame down instead of drawing it.
class Recorder final : public Renderer {
 public:
  explicit Recorder(Viewport v) : viewport_(v) {}
  // PlainSdl keeps the addresses of these elements, so once it is built the vector must not be
  // copied, refilled or grown while it is in use.
  std::vector<Call> calls;

  bool drawsPixels() const override { return true; }
  Viewport viewport() const override { return viewport_; }
  void beginFrame(Color) override { calls.clear(); }
  void endFrame() override {}
  void drawPicture(const Affine& t, const platform::Picture& p, Rect local, PixelRect source, Color c) override {
    // The picture is kept by address, not copied, so it must outlive the recording.
    calls.push_back({Call::Picture, t, &p, local, source, c, {}, {}, {}, {}, {}});
  }
  void fillRect(const Affine& t, Rect local, Color c) override {
    calls.push_back({Call::Fill, t, nullptr, local, {}, c, {}, {}, {}, {}, {}});
  }
  void fillRoundRect(const Affine& t, Rect local, float, Color c) override { fillRect(t, local, c); }
  void drawMesh(const Affine& t, const platform::Picture* p, std::span<const MeshVertex> tris, Color c) override {
    // The triangles are copied out of the caller's span, which need not stay valid after the call.
    calls.push_back({Call::Mesh, t, p, {}, {}, c, {tris.begin(), tris.end()}, {}, {}, {}, {}});
  }
  void drawText(const Affine& t, const TextDraw& d) override {
    calls.push_back({Call::Text, t, nullptr, d.box, {}, d.color, {}, std::string(d.text), d.style, d.outline,
                     d.shadow});
  }
  void pushClip(const Affine& t, Rect local) override {
    calls.push_back({Call::Clip, t, nullptr, local, {}, {}, {}, {}, {}, {}, {}});
  }
  void popClip() override { calls.push_back({Call::Unclip, {}, nullptr, {}, {}, {}, {}, {}, {}, {}, {}}); }
  bool screenshot(const std::filesystem::path&) override { return false; }
  uint64_t framesDrawn() const override { return 0; }

 private:
  Viewport viewport_;
};

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The recorded frame as a plain SDL program would draw it.
class PlainSdl {
 public:
  // All textures are made here, so frame() pays only for drawing. Walking the calls in order also
  // leaves texts_ in call order, which frame() counts on.
  PlainSdl(const std::vector<Call>& calls, Fonts& fonts) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Fills would otherwise overwrite the target and ignore their alpha; textures get their own
    // blend mode in texture().
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Call& c : calls) prepare(c, fonts);
  }
  // Textures go before the renderer that made them, and the surface last, because the renderer
  // draws into it.
  ~PlainSdl() {
    for (auto& [p, t] : pictures_) SDL_DestroyTexture(t);
    for (auto& t : texts_) SDL_DestroyTexture(t.texture);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // Must be given the very vector the constructor saw, since pre-rendered texts are matched to
  // their calls by address.
  void frame(const std::vector<Call>& calls) {
    // A clip left set by the previous frame must not carry over into this one.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    size_t text = 0;
    std::vector<SDL_Rect> clips;
    for (const Call& c : calls) {
      switch (c.kind) {
        case Call::Picture:
          copy(pictures_[c.picture], c.toPixels, c.local, c.source, c.color);
          break;
        case Call::Fill:
          fill(c);
          break;
        case Call::Mesh:
          mesh(c);
          break;
        case Call::Text:
          // One text call owns zero to three neighbouring entries (shadow, outline, face). The
          // cursor moves on only while the entry belongs to this call, so a text that produced
          // nothing is passed over without losing step.
          for (; text < texts_.size() && texts_[text].call == &c; ++text) {
            const Drawn& t = texts_[text];
            // The colour is already in the rendered glyphs, so the tint is white and only the
            // alpha is applied here.
            copy(t.texture, c.toPixels, t.local, {0, 0, static_cast<float>(t.w), static_cast<float>(t.h)},
                 {1, 1, 1, t.alpha});
          }
          break;
        case Call::Clip: {
          // Two opposite corners are mapped and then sorted with min and max, because the
          // transform may turn the y axis over.
          const Vec2 a = c.toPixels.apply({c.local.x, c.local.y});
          const Vec2 b = c.toPixels.apply({c.local.x + c.local.w, c.local.y + c.local.h});
          SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                     0, 0};
          // Rounded outwards, so partly covered pixels stay inside: edges at 10.4 and 20.2 give x
          // = 10 and w = 21 - 10 = 11.
          r.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - r.x;
          r.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - r.y;
          // SDL holds a single clip rectangle, so nesting is done here: each entry is already cut
          // down by its parent, and a pop has only to set the one below again.
          if (!clips.empty()) SDL_IntersectRect(&r, &clips.back(), &r);
          clips.push_back(r);
          SDL_RenderSetClipRect(renderer_, &r);
          break;
        }
        case Call::Unclip:
          if (!clips.empty()) clips.pop_back();
          SDL_RenderSetClipRect(renderer_, clips.empty() ? nullptr : &clips.back());
          break;
      }
    }
    SDL_RenderPresent(renderer_);
  }

 private:
  // One pre-rendered layer of a text call: w and h are the texture's size in pixels, local its
  // place in the call's own coordinates before the transform.
  struct Drawn {
    const Call* call;
    SDL_Texture* texture;
    int w, h;
    Rect local;
    float alpha;
  };

  // The surface stays the caller's to free; the texture holds its own copy of the pixels.
  SDL_Texture* texture(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  void prepare(const Call& c, Fonts& fonts) {
    if (c.picture && !pictures_.count(c.picture)) {
      const auto px = c.picture->pixels();
      // This surface only borrows the picture's bytes, so they must stay in place until the
      // conversion below has copied them; releasePixels therefore comes last.
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), c.picture->width(),
                                                          c.picture->height(), 32, c.picture->width() * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
      SDL_Surface* native = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      pictures_[c.picture] = texture(native);
      SDL_FreeSurface(native);
      SDL_FreeSurface(s);
      const_cast<platform::Picture*>(c.picture)->releasePixels();
    }
    if (c.kind != Call::Text || c.text.empty()) return;
    const int size = std::clamp(static_cast<int>(std::lround(c.style.pixelSize)), 4, 400);
    const int wrap = c.style.wrapWidth > 0 ? static_cast<int>(std::lround(c.style.wrapWidth)) : 0;
    // Renders one layer and queues it with its offset. A missing font, a colour with no alpha or a
    // failed render adds no entry.
    auto add = [&](int outline, Color colour, float dx, float dy) {
      TTF_Font* font = fonts.font(c.style.font, size, outline);
      if (!font || colour.a <= 0) return;
      const SDL_Color rgb{byte(colour.r), byte(colour.g), byte(colour.b), 255};
      // The plain call does not break lines, so text with a newline takes the wrapping one even
      // without a wrap width; a width of 0 then breaks at newlines only.
      SDL_Surface* s = wrap > 0 || c.text.find('\n') != std::string::npos
                           ? TTF_RenderUTF8_Blended_Wrapped(font, c.text.c_str(), rgb, static_cast<Uint32>(wrap))
                           : TTF_RenderUTF8_Blended(font, c.text.c_str(), rgb);
      if (!s) return;
      const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
      // Centres the text vertically in its box: a 24-high text in a 40-high box starts 8 above the
      // box's y.
      Rect r{c.local.x, c.local.y + (c.local.h - h) / 2 + dy, w, h};
      if (c.style.align == TextAlign::Centre) r.x = c.local.x + (c.local.w - w) / 2;
      if (c.style.align == TextAlign::Right) r.x = c.local.x + c.local.w - w;
      r.x += dx;
      texts_.push_back({&c, texture(s), s->w, s->h, r, colour.a});
      SDL_FreeSurface(s);
    };
    // The shadow's offset grows with the text but not below 1.5: size 50 gives 3, size 20 would
    // give 1.2 and gets 1.5.
    const float off = std::max(1.5f, c.style.pixelSize * 0.06f);
    // Queued back to front, as frame() draws them in this order. Local y normally points up, so
    // the negative offset puts the shadow lower on the screen.
    add(0, c.shadow, off, -off);
    // Whole-number division: size 20 gives an outline of 1, size 42 gives 3.
    add(std::max(1, size / 14), c.outline, 0, 0);
    add(0, c.color, 0, 0);
  }

  // Splits the transform into scale, angle and mirroring, which is what SDL's copy calls accept; a
  // shear would be lost.
  void copy(SDL_Texture* t, const Affine& m, Rect local, PixelRect source, Color color) {
    if (!t || color.a <= 0.001f) return;
    const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (sx <= 1e-6f || sy <= 1e-6f) return;
    float angle = std::atan2(m.b, m.a) * 57.2957795f;
    // Rounding noise in the transform must not push an upright picture onto the slower rotating
    // path.
    if (std::fabs(angle) < 1e-3f) angle = 0;
    // Going from y up to y down makes the determinant negative in the normal case, so a positive
    // one means the picture is flipped.
    const bool mirrored = m.determinant() > 0;
    SDL_FRect dst{m.tx + local.x * sx, 0, local.w * sx, local.h * sy};
    // With ty = 360, sy = 1.5 and a local rect from y 0 to 40, the top edge lands at 360 - 60 =
    // 300, or at 360 when mirrored.
    dst.y = mirrored ? m.ty + local.y * sy : m.ty - (local.y + local.h) * sy;
    const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y),
                       std::max(1, static_cast<int>(std::lround(source.w))),
                       std::max(1, static_cast<int>(std::lround(source.h)))};
    // Colour and alpha belong to the texture, which several calls may share, so both are set
    // before every copy.
    SDL_SetTextureColorMod(t, byte(color.r), byte(color.g), byte(color.b));
    SDL_SetTextureAlphaMod(t, byte(color.a));
    if (angle == 0 && !mirrored) {
      SDL_RenderCopyF(renderer_, t, &src, &dst);
    } else {
      // dst is laid out unrotated, so the turn has to be about the transform's origin, given
      // relative to dst's corner.
      const SDL_FPoint centre{m.tx - dst.x, m.ty - dst.y};
      SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, &centre, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
  }

  void fill(const Call& c) {
    if (c.color.a <= 0.001f) return;
    SDL_SetRenderDrawColor(renderer_, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
    const Vec2 a = c.toPixels.apply({c.local.x, c.local.y});
    const Vec2 b = c.toPixels.apply({c.local.x + c.local.w, c.local.y + c.local.h});
    const SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    SDL_RenderFillRectF(renderer_, &r);
  }

  void mesh(const Call& c) {
    const SDL_Color colour{byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a)};
    std::vector<SDL_Vertex> v;
    for (const MeshVertex& m : c.triangles) {
      const Vec2 p = c.toPixels.apply(m.position);
      v.push_back({{p.x, p.y}, colour, {m.uv.x, m.uv.y}});
    }
    SDL_Texture* t = c.picture ? pictures_[c.picture] : nullptr;
    // An earlier copy may have left its tint on this texture; the mesh's colour comes from its
    // vertices alone.
    if (t) SDL_SetTextureColorMod(t, 255, 255, 255), SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // One texture per distinct picture, however many calls draw it.
  std::map<const platform::Picture*, SDL_Texture*> pictures_;
  std::vector<Drawn> texts_;
};

struct Figures {
  double min = 0, median = 0, max = 0;
};

// Takes a copy because it sorts. The input must not be empty, which main's lower limits ensure;
// with an even count the median is the upper middle value, item 20 (from 0) of 40.
Figures summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void compare(const char* screen, int frames, int rounds) {
  const auto data = std::filesystem::temp_directory_path() / "thola-bench-redraw-plain";
  std::filesystem::remove_all(data);
  GameApp app(BenchOptions(PlatformOptions::Backend::Offscreen, data));
  auto& p = app.platform();
  p.step();
  p.advance(2.5);  // the splash with its loading spinner turning, before it leaves
  if (std::string(screen) == "Dashboard") {
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    p.advance(1.0);  // past the arrival
  }
  Recorder recorder(p.renderer().viewport());
  // Recorded once; from here on the game draws to its own renderer, so the list stays fixed for
  // plain.
  p.scene().draw(recorder);
  PlainSdl plain(recorder.calls, p.fonts());
  std::vector<double> ours, reference;
  auto time = [](auto&& draw) {
    const auto t0 = Clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  // The same frame over and over (time stands still): only the drawing is timed.
  auto redraw = [&] {
    // Without the mark, drawIfDirty would have no reason to draw again.
    p.scene().markDirty();
    p.scene().drawIfDirty(p.renderer());
  };
  // Untimed warm-up of both sides, so first-use costs stay out of the figures.
  for (int i = 0; i < 30; ++i) redraw(), plain.frame(recorder.calls);
  // The ratio of each round (its medians, drawn side by side), then their spread:
  // a ratio of two minimums taken in different rounds says little.
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> oursNow, referenceNow;
    for (int i = 0; i < frames; ++i) oursNow.push_back(time(redraw));
    for (int i = 0; i < frames; ++i) referenceNow.push_back(time([&] { plain.frame(recorder.calls); }));
    // Medians of 3.3 ms and 3.0 ms give 1.1; above 1 the game is the slower.
    ratios.push_back(summarise(oursNow).median / summarise(referenceNow).median);
    ours.insert(ours.end(), oursNow.begin(), oursNow.end());
    reference.insert(reference.end(), referenceNow.begin(), referenceNow.end());
  }
  const Figures a = summarise(ours), b = summarise(reference), q = summarise(ratios);
  std::printf("%-9s full redraw %.2f / %.2f / %.2f ms | plain SDL, same scene (%zu calls) %.2f / %.2f / %.2f ms | "
              "ratio of each round's medians %.2f / %.2f / %.2f (aim <= 1.1)\n",
              screen, a.min, a.median, a.max, recorder.calls.size(), b.min, b.median, b.max, q.min, q.median, q.max);
  std::filesystem::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to the minimum.
  const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  for (const char* screen : {"Splash", "Dashboard"}) compare(screen, frames, rounds);
  return 0;
}
