// Fonts by role ("regular", "bold"): the TTF files of <assets>/fonts, else any
// DejaVu of /usr/share/fonts. Without any font (or when asked to use none)
// text is measured by a fixed estimate and never drawn, so layout still
// works. Each role's file is opened once, on first use, and that one face is
// set to the pixel size and outline each use asks for: a face per size held
// a copy of the file's tables each (about 280 KB apiece).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/renderer.h"

struct _TTF_Font;

namespace platform {

class Log;

class Fonts {
 public:
  // `useFiles` false: estimate only (tests that need no font files).
  Fonts(Log& log, const std::filesystem::path& assetsDir, bool useFiles = true);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool available() const { return ttfReady_ && !files_.empty(); }
  std::filesystem::path fileFor(std::string_view role) const;

  // Size of a text block in design units (wrapped to style.wrapWidth when > 0).
  Vec2 measure(const TextStyle& style, std::string_view text);
  // How far below the centre of its line box the ink of one line of text
  // has its centre, in design units (0 without fonts). Placing text by its
  // ink rather than its line box centres it optically.
  float inkBelowCentre(const TextStyle& style, std::string_view text);
  // How many faces are open now (benchmarks).
  size_t openFaces() const { return open_.size(); }
  // The font for a role at a pixel size; null without fonts. The role's one
  // face is set to this size: use it before asking for another size.
  _TTF_Font* font(std::string_view role, int pixelSize, int outline = 0);

 private:
  Log& log_;
  bool ttfReady_ = false;
  std::map<std::string, std::filesystem::path, std::less<>> files_;
  struct Face {
    _TTF_Font* font = nullptr;  // null: the file would not open (logged once)
    int size = 0;
    int outline = 0;
  };
  std::map<std::string, Face, std::less<>> open_;
};

// Lines of `text` (split at newlines, then greedily at spaces to fit
// wrapPixels when > 0). Measuring and drawing share it so both agree.
std::vector<std::string> wrapText(_TTF_Font* font, std::string_view text, int wrapPixels);

}  // namespace platform
