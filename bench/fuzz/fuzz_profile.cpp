// The stored profile text: a profile that loads must write back a text that
// loads to the same profile.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/player_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  const auto profile = profileFromText(std::string_view(reinterpret_cast<const char*>(data), size), &problem);
  if (!profile) return 0;
  const std::string text = profileToText(*profile);
  const auto back = profileFromText(text);
  if (!back || profileToText(*back) != text) std::abort();
  return 0;
}
