// The robot roster resource: a JSON array of {"id", "un", "chip"} where "id"
// and "chip" are whole numbers, written as JSON numbers or as numbers inside
// JSON strings. Each entry becomes a fresh PlayerDetail (all other fields at
// their defaults), in file order. The resource ships with the game, so a bad
// one is an error reported to the caller, not silently patched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/player_records.h"

struct RosterParse {
  std::vector<PlayerRef> robots;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

RosterParse parseRoster(std::string_view text);
