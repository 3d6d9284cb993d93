// One face per font file serves every size and outline: text drawn from it
// after other sizes were asked for is the text a face opened at that size draws.
#include "platform/fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

struct Drawn {
  int w = 0, h = 0, skip = 0;
  std::vector<uint8_t> alpha;
  bool operator==(const Drawn&) const = default;
};

Drawn draw(TTF_Font* font, const char* text) {
  Drawn d;
  if (!font) return d;
  d.skip = TTF_FontLineSkip(font);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  if (!s) return d;
  d.w = s->w;
  d.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
      d.alpha.push_back(static_cast<uint8_t>((pixel & s->format->Amask) >> s->format->Ashift));
    }
  }
  SDL_FreeSurface(s);
  return d;
}

TEST(Fonts, OneFacePerFileDrawsEverySizeAndOutlineAsItsOwnFaceWould) {
  Log log;
  log.setQuiet(true);
  Fonts shared(log, THOLA_ASSETS_DIR);
  if (!shared.available()) GTEST_SKIP() << "no font files";
  struct Ask {
    const char* role;
    int size, outline;
  };
  // Sizes and outlines alternate as a frame's texts ask for them.
  const std::vector<Ask> asks = {{"regular", 24, 0}, {"bold", 40, 0}, {"regular", 60, 0}, {"bold", 40, 3},
                                 {"regular", 24, 0}, {"bold", 18, 0}, {"bold", 40, 0},   {"regular", 60, 4}};
  for (const Ask& ask : asks) {
    SCOPED_TRACE(std::string(ask.role) + " " + std::to_string(ask.size) + " outline " + std::to_string(ask.outline));
    const Drawn got = draw(shared.font(ask.role, ask.size, ask.outline), "Collect Boot 15,000");
    // A face of its own at this size, made as the game makes them.
    TTF_Font* own = TTF_OpenFont(shared.fileFor(ask.role).c_str(), ask.size);
    ASSERT_NE(own, nullptr);
    TTF_SetFontHinting(own, TTF_HINTING_LIGHT);
    TTF_SetFontOutline(own, ask.outline);
    const Drawn want = draw(own, "Collect Boot 15,000");
    TTF_CloseFont(own);
    ASSERT_GT(want.w, 0);
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(shared.openFaces(), 2u) << "one face per role's file";
}

TEST(Fonts, AFileThatIsNoFontOrIsGoneLogsOnceAndTextIsEstimated) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder / "fonts");
  ASSERT_TRUE(writeFileAtomic(folder / "fonts" / "Junk-Regular.ttf", std::string_view("not a font at all")));
  std::filesystem::copy_file(std::filesystem::path(THOLA_ASSETS_DIR) / "fonts" / "Lato-Bold.ttf",
                             folder / "fonts" / "Gone-Bold.ttf");
  Log log;
  log.setQuiet(true);
  Fonts fonts(log, folder.path());
  ASSERT_TRUE(fonts.available());
  std::filesystem::remove(folder / "fonts" / "Gone-Bold.ttf");  // listed, then gone before its first use
  for (const char* role : {"regular", "bold"}) {
    SCOPED_TRACE(role);
    log.clearRecent();
    EXPECT_EQ(fonts.font(role, 20), nullptr);
    EXPECT_TRUE(log.contains("fonts: cannot open"));
    EXPECT_EQ(fonts.font(role, 30), nullptr);
    EXPECT_EQ(log.recent().size(), 1u) << "logged once";
    const TextStyle style{.font = role, .pixelSize = 20};
    EXPECT_GT(fonts.measure(style, "Thola").x, 0) << "measured by the estimate";
  }
  EXPECT_TRUE(log.contains("Gone-Bold.ttf"));
}

}  // namespace
}  // namespace platform
