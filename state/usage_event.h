// One usage event of the game (an analytics event), as GS announces it to the
// analytics service: its name and its parameters (an empty object: none).
#pragma once

#include <string_view>

#include "platform/json.h"

struct UsageEvent {
  std::string_view name;
  const platform::Json& params;
};
