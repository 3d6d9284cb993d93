// Reference cost of a frame on SDL's software renderer, offscreen at
// 1280 x 720: a full-screen background alone, and with 60 rotated 60 x 80
// cards on it. Then the same picture through our scene graph, so its
// overhead over plain SDL shows. Prints milliseconds per frame.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/platform.h"

namespace {

constexpr int kFrames = 300;
// The cards stand in rows of 12, so 60 fill five rows. Up to 72 fit the 720-pixel height; a
// seventh row would start at y = 720, off the picture.
constexpr int kCards = 60;

// A 100 x 128 card-like picture (white with a coloured border) and a gradient background.
std::vector<uint32_t> cardPixels() {
  std::vector<uint32_t> px(100 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 100; ++x) {
      // The border is four pixels wide on each side: columns 0 to 3 and 96 to 99, rows 0 to 3 and
      // 124 to 127.
      const bool border = x < 4 || x > 95 || y < 4 || y > 123;
      px[static_cast<size_t>(y * 100 + x)] = border ? 0xFF2050A0u : 0xFFF8F8F0u;
    }
  }
  return px;
}

std::vector<uint32_t> backgroundPixels() {
  std::vector<uint32_t> px(1280 * 720);
  for (int y = 0; y < 720; ++y) {
    for (int x = 0; x < 1280; ++x) {
      // Integer division steps the green from 60 on the top row to 139 on the last (719 * 80 / 720
      // = 79).
      const uint32_t g = static_cast<uint32_t>(60 + y * 80 / 720);
      px[static_cast<size_t>(y * 1280 + x)] = 0xFF000000u | (20u << 16) | (g << 8) | 40u;
    }
  }
  return px;
}

// Whole degrees, 3 more each frame. Card 10 at frame 5 gives 370 + 15 = 385, so 25. Both renderers
// take their angles from here, which keeps the two timings comparable.
float angleOf(int card, int frame) { return static_cast<float>((card * 37 + frame * 3) % 360); }

// Mean milliseconds per frame; withCards includes the cost of the background beneath them.
struct Result {
  double background = 0;
  double withCards = 0;
};

// Draws straight into a surface in memory, with no window and no scene graph, to give the baseline
// that sceneGraph() is compared with.
Result plainSdl() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  auto texture = [&](const std::vector<uint32_t>& px, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // The last argument is the row length in bytes, four per ARGB pixel.
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  };
  SDL_Texture* bg = texture(backgroundPixels(), 1280, 720);
  SDL_Texture* card = texture(cardPixels(), 100, 128);
  auto run = [&](bool cards) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      SDL_RenderClear(r);
      SDL_RenderCopy(r, bg, nullptr, nullptr);
      if (cards) {
        for (int i = 0; i < kCards; ++i) {
          // Card 13 is column 1, row 1, so its top-left corner is at (190, 220). The 100 x 128
          // picture is scaled to 60 x 80, so scaling is part of the cost.
          const SDL_FRect dst{static_cast<float>(100 + (i % 12) * 90), static_cast<float>(120 + (i / 12) * 100),
                              60, 80};
          SDL_RenderCopyExF(r, card, nullptr, &dst, angleOf(i, f), nullptr, SDL_FLIP_NONE);
        }
      }
      // SDL may queue draw calls until the present, so it has to stay inside the timed loop.
      SDL_RenderPresent(r);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
  };
  // Braced initialisers run left to right, so the background is timed first.
  Result result{run(false), run(true)};
  // Textures go before the renderer that owns them, and the surface last because the renderer
  // draws into it.
  SDL_DestroyTexture(card);
  SDL_DestroyTexture(bg);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  return result;
}

Result sceneGraph() {
  using namespace platform;
  PlatformOptions options;
  options.backend = PlatformOptions::Backend::Offscreen;
  options.dataDir = std::filesystem::temp_directory_path() / "thola-bench-frame";
  options.sound = false;
  options.quietLog = true;
  Platform p(options);
  auto toPicture = [](const std::vector<uint32_t>& argb, int w, int h) {
    auto pic = std::make_shared<Picture>("p", w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = argb[static_cast<size_t>(y * w + x)];
        // Unpacks ARGB into red, green, blue, alpha: 0xFF2050A0 becomes 0x20, 0x50, 0xA0, 0xFF.
        pic->setPixel(x, y, {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
      }
    }
    return pic;
  };
  auto bgPicture = toPicture(backgroundPixels(), 1280, 720);
  auto cardPicture = toPicture(cardPixels(), 100, 128);
  Element& screen = p.scene().screenLayer();
  screen.add<Image>("background", bgPicture);
  std::vector<Image*> cards;
  // Adds cardCount cards and times the frames. Cards from an earlier call stay on the screen, so
  // the run without cards must come first.
  auto run = [&](int cardCount) {
    for (int i = 0; i < cardCount; ++i) {
      Image& c = screen.add<Image>("card", cardPicture);
      c.setSize({60, 80});
      // Rows go down by subtracting, where plainSdl() adds: card 13 gets (-450, 100).
      c.setPosition({-540.0f + static_cast<float>((i % 12) * 90), 200.0f - static_cast<float>((i / 12) * 100)});
      cards.push_back(&c);
    }
    // One step before the clock starts keeps the first frame after adding the elements out of the
    // mean.
    p.step();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      // SDL turns clockwise for positive angles; the sign is flipped here.
      for (int i = 0; i < cardCount; ++i) cards[static_cast<size_t>(i)]->setRotation(-angleOf(i, f));
      // Without cards nothing changes between frames, so the scene is marked dirty to force a full
      // redraw.
      if (cardCount == 0) p.scene().markDirty();
      p.step();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
  };
  Result result;
  result.background = run(0);
  result.withCards = run(kCards);
  return result;
}

// Times steps with no redraw forced and the backend left at its default. It uses the same data
// folder as sceneGraph(), whose Platform is gone by the time main() calls this.
double headlessFrame() {
  using namespace platform;
  PlatformOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "thola-bench-frame";
  options.sound = false;
  options.quietLog = true;
  Platform p(options);
  Element& screen = p.scene().screenLayer();
  // Each element has no picture and a one-second repeating timer with an empty callback, so the
  // figure covers upkeep of elements and timers.
  for (int i = 0; i < kCards; ++i) screen.add<Image>("card").every(1.0, [] {});
  const int frames = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) p.step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace

int main() {
  const Result plain = plainSdl();
  std::printf("plain SDL software, offscreen 1280x720: background %.3f ms/frame, + %d rotated 60x80 cards %.3f ms/frame\n",
              plain.background, kCards, plain.withCards);
  const Result scene = sceneGraph();
  std::printf("scene graph, offscreen 1280x720:       background %.3f ms/frame, + %d rotated 60x80 cards %.3f ms/frame\n",
              scene.background, kCards, scene.withCards);
  std::printf("headless frame, %d idle elements with timers: %.4f ms/frame\n", kCards, headlessFrame());
  return 0;
}
