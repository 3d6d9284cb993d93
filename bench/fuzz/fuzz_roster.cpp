// The robot roster resource: an accepted roster has a robot per entry, or an error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/robot_roster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RosterParse roster = parseRoster(std::string_view(reinterpret_cast<const char*>(data), size));
  if (roster.ok() == roster.error.empty()) {
    for (const auto& robot : roster.robots) {
      if (!robot) std::abort();
    }
    return 0;
  }
  std::abort();
}
