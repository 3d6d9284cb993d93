// Colours written as eight hexadecimal digits RRGGBBAA (either case), and the
// card tint palette built from them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/math.h"

namespace platform {
class Log;
}

// The colour of the first eight characters (the rest is ignored); nullopt when
// the text is shorter or a pair is not hexadecimal.
std::optional<platform::Color> parseHexColor(std::string_view hex);

// parseHexColor, falling back to opaque white with the warning
// "Something Wrong with parse string to Hex !!" on bad text.
platform::Color HexToColor(std::string_view hex, platform::Log* log);

// Card tints: a playable card, a card the follow rule forbids, the raised card.
struct CardColor {
  platform::Color Normal;
  platform::Color NormalDisable;
  platform::Color Selected;

  explicit CardColor(platform::Log* log = nullptr);
};
