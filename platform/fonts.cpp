/*
 * Finds a TTF file for each role, opens it on first use and measures text with it. The constructor
 * fills files_ once; after that font() is the way to a face, and measure() and inkBelowCentre()
 * both go through it, so either may change the size and outline of the face a role shares. With no
 * usable face, measure() works from the character count and inkBelowCentre() gives 0. Line breaks
 * come from wrapText(), which measures with whatever size its font is set to at that moment.
 */
#include "platform/fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Character count of UTF-8 text.
int codePoints(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such as C3
    // A9 counts once, by its first byte.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Gives at least one line: empty text is one empty line, and "a\n" is "a" followed by an empty
// line, so a trailing newline adds to the measured height.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    lines.emplace_back(text.substr(start, nl == std::string_view::npos ? text.npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// A font file for SDL_ttf, read by positioned reads. FreeType asks for its
// tables and glyphs here and there; through SDL's file stream each ask cost
// a seek and a refill of a 4 KB buffer (700 calls of the system to measure
// the splash's first text), here it costs one read of what it asks for.
// The stream owns the file: closing it (TTF_CloseFont does) closes the file.
SDL_RWops* openForPositionedReads(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from hanging should the name be a pipe; it has no effect on reads of
  // a regular file. O_CLOEXEC keeps the descriptor out of programs started later.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // TTF_GetError reads SDL's error text, so the reason set here is the one font() logs.
    SDL_SetError("%s", std::strerror(errno));
    return nullptr;
  }
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    ::close(fd);
    return nullptr;
  }
  // The descriptor and the position, as the stream's two words of its own.
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
  stream->hidden.unknown.data2 = nullptr;
  // These two helpers are static so that the lambdas below can use them without a capture; only a
  // lambda without captures converts to the plain function pointers SDL_RWops holds.
  static constexpr auto descriptor = [](SDL_RWops* s) {
    return static_cast<int>(reinterpret_cast<intptr_t>(s->hidden.unknown.data1));
  };
  static constexpr auto position = [](SDL_RWops* s) { return reinterpret_cast<intptr_t>(s->hidden.unknown.data2); };
  stream->size = [](SDL_RWops* s) -> Sint64 {
    struct stat info {};
    return ::fstat(descriptor(s), &info) == 0 ? static_cast<Sint64>(info.st_size) : -1;
  };
  stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
    // Any other whence counts from the end. SDL_RWsize gives -1 when fstat fails, and the check
    // below turns that into a failed seek.
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? position(s) : SDL_RWsize(s);
    if (base < 0 || base + offset < 0) return SDL_SetError("seek before the start of the font file");
    s->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(base + offset));
    return base + offset;
  };
  stream->read = [](SDL_RWops* s, void* out, size_t size, size_t count) -> size_t {
    if (size == 0 || count == 0) return 0;
    const size_t wanted = size * count;
    size_t got = 0;
    // pread may return less than asked, so the loop goes on until the request is filled, the file
    // ends or a read fails.
    while (got < wanted) {
      const auto at = static_cast<off_t>(position(s) + static_cast<intptr_t>(got));
      const ssize_t n = ::pread(descriptor(s), static_cast<char*>(out) + got, wanted - got, at);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // The position moves by the bytes read, while the result counts whole items: with 10 bytes
    // left, a request for 3 items of 4 bytes moves it by 10 and returns 2.
    s->hidden.unknown.data2 = reinterpret_cast<void*>(position(s) + static_cast<intptr_t>(got));
    return got / size;
  };
  stream->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  stream->close = [](SDL_RWops* s) -> int {
    const int result = ::close(descriptor(s));
    SDL_FreeRW(s);
    return result;
  };
  return stream;
}

}  // namespace

Fonts::Fonts(Log& log, const std::filesystem::path& assetsDir, bool useFiles) : log_(log) {
  if (!useFiles) return;
  if (TTF_Init() != 0) {
    log_.warn(std::string("fonts: SDL_ttf failed to start: ") + TTF_GetError());
    return;
  }
  ttfReady_ = true;
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "fonts", ec)) {
    if (lower(entry.path().extension().string()) == ".ttf") found.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the choice among several matching files the same
  // on each run.
  std::sort(found.begin(), found.end());
  for (const auto& path : found) {
    const std::string stem = lower(path.stem().string());
    // The first match in sorted order takes the role. While "bold" is free, a name holding both
    // words goes there.
    if (stem.find("bold") != std::string::npos && !files_.contains("bold")) {
      files_["bold"] = path;
    } else if (stem.find("regular") != std::string::npos && !files_.contains("regular")) {
      files_["regular"] = path;
    }
  }
  if (!files_.contains("regular") && !found.empty()) files_["regular"] = found.front();
  if (!files_.contains("regular")) {
    // No font of our own: any DejaVu of the system.
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name == "DejaVuSans.ttf") files_["regular"] = it->path();
      if (name == "DejaVuSans-Bold.ttf") files_["bold"] = it->path();
    }
  }
  // Without a bold file both roles name the same path, yet font() still opens a face for each of
  // them.
  if (!files_.contains("bold") && files_.contains("regular")) files_["bold"] = files_["regular"];
  if (files_.empty()) {
    log_.warn("fonts: no TTF file found; text is measured by estimate and not drawn");
  }
}

Fonts::~Fonts() {
  // Faces are closed before TTF_Quit, which shuts down the FreeType library they depend on.
  for (auto& [role, face] : open_) {
    if (face.font) TTF_CloseFont(face.font);
  }
  open_.clear();
  if (ttfReady_) TTF_Quit();
}

// An unknown role gets the regular file; the path is empty only when no regular file was found
// either.
std::filesystem::path Fonts::fileFor(std::string_view role) const {
  auto it = files_.find(role);
  if (it != files_.end()) return it->second;
  it = files_.find("regular");
  return it != files_.end() ? it->second : std::filesystem::path();
}

// Looks the role up in open_, opens its file if this is the first use, then brings the one face to
// the requested size and outline. The size is held to 4..400, so a style of size 0 still yields a
// face.
TTF_Font* Fonts::font(std::string_view role, int pixelSize, int outline) {
  if (!available()) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto it = open_.find(role);
  if (it == open_.end()) {
    const std::filesystem::path file = fileFor(role);
    SDL_RWops* stream = openForPositionedReads(file);
    // The 1 hands the stream to SDL_ttf, which closes it with the font and also when opening
    // fails, so nothing is closed here.
    Face face{stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr, pixelSize, 0};
    if (!face.font) {
      log_.warn("fonts: cannot open " + file.string() + ": " + TTF_GetError());
    } else {
      TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    }
    // A face that failed to open is stored as well. Later calls find its null font and return
    // early, without touching the file or logging again.
    it = open_.emplace(std::string(role), face).first;
  }
  Face& face = it->second;
  if (!face.font) return nullptr;
  // The new size is recorded only when SDL_ttf accepts it, so after a failure the next call tries
  // again.
  if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

Vec2 Fonts::measure(const TextStyle& style, std::string_view text) {
  const float size = style.pixelSize;
  TTF_Font* f = font(style.font, static_cast<int>(std::lround(size)));
  if (!f) {
    // The estimate of a font-less run: about half an em per character.
    float width = 0;
    int lines = 0;
    for (const auto& line : splitLines(text)) {
      // At size 20, ten characters come to 0.52 * 20 * 10 = 104 wide. With a wrap width of 50 that
      // is ceil(104 / 50) = 3 lines, reported as 50 wide and 3 * 20 * 1.2 = 72 high.
      float w = 0.52f * size * static_cast<float>(codePoints(line));
      if (style.wrapWidth > 0 && w > style.wrapWidth) {
        lines += static_cast<int>(std::ceil(w / style.wrapWidth));
        w = style.wrapWidth;
      } else {
        ++lines;
      }
      width = std::max(width, w);
    }
    return {width, static_cast<float>(lines) * size * 1.2f};
  }
  const auto lines = wrapText(f, text, style.wrapWidth > 0 ? static_cast<int>(style.wrapWidth) : 0);
  int width = 0;
  for (const auto& line : lines) {
    int w = 0, h = 0;
    // An empty line adds nothing to the width but still counts in the height below.
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  return {static_cast<float>(width),
          static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size()))};
}

float Fonts::inkBelowCentre(const TextStyle& style, std::string_view text) {
  TTF_Font* f = font(style.font, static_cast<int>(std::lround(style.pixelSize)));
  if (!f || text.empty()) return 0;
  // Drawn as the renderer draws it, so the ink is measured where it lands.
  const std::string line(text);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return 0;
  int top = -1, bottom = -1;
  if (SDL_LockSurface(drawn) == 0) {
    const SDL_PixelFormat* format = drawn->format;
    for (int y = 0; y < drawn->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(drawn->pixels) + static_cast<ptrdiff_t>(y) * drawn->pitch;
      for (int x = 0; x < drawn->w; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        // Only pixels with alpha above 96 of 255 count as ink, so the faint fringe of antialiasing
        // does not shift the result. One such pixel settles a row, hence the break.
        if (((pixel & format->Amask) >> format->Ashift) > 96) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    SDL_UnlockSurface(drawn);
  }
  // The renderer gives every line its line skip, the glyphs at its top.
  const float height = static_cast<float>(TTF_FontLineSkip(f));
  SDL_FreeSurface(drawn);
  if (top < 0) return 0;
  // The + 1 takes in the whole bottom row. With ink in rows 6 to 19 and a line skip of 24, the
  // ink's centre is 26 / 2 = 13 and the box's is 12, so the result is 1.
  return static_cast<float>(top + bottom + 1) / 2 - height / 2;
}

// A word longer than the line stays whole.
std::vector<std::string> wrapText(TTF_Font* font, std::string_view text, int wrapPixels) {
  std::vector<std::string> out;
  for (const auto& para : splitLines(text)) {
    if (wrapPixels <= 0) {
      out.push_back(para);
      continue;
    }
    std::string line;
    size_t i = 0;
    // The bound includes para.size() so that an empty paragraph still makes one pass, and so that
    // a trailing space ends in an empty last word.
    while (i <= para.size()) {
      const size_t sp = para.find(' ', i);
      const std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      int w = 0, h = 0;
      TTF_SizeUTF8(font, candidate.c_str(), &w, &h);
      // The test for an empty line is what keeps an overlong word whole: it becomes a line by
      // itself, and the next word then starts a new one.
      if (w > wrapPixels && !line.empty()) {
        out.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace platform
