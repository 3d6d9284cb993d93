/*
 * Turns pairs of hexadecimal digits into colour channels from 0 to 1. parseHexColor reports bad
 * text, HexToColor replaces it with white, and the card palette is built through the latter.
 */
#include "state/colors.h"

#include "platform/log.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<platform::Color> parseHexColor(std::string_view hex) {
  if (hex.size() < 8) return std::nullopt;
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    const int hi = hexDigit(hex[2 * i]);
    const int lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "B8" is 11 * 16 + 8 = 184, so about 0.72; "FF" gives exactly 1.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return platform::Color{channels[0], channels[1], channels[2], channels[3]};
}

platform::Color HexToColor(std::string_view hex, platform::Log* log) {
  if (auto color = parseHexColor(hex)) return *color;
  // The log may be null, in which case the fallback is silent.
  if (log) log->warn("Something Wrong with parse string to Hex !!");
  return platform::Color{1, 1, 1, 1};
}

CardColor::CardColor(platform::Log* log)
    : Normal(HexToColor("FFFFFFFF", log)),
      NormalDisable(HexToColor("B8B8B8FF", log)),
      Selected(HexToColor("FFED55FF", log)) {}
