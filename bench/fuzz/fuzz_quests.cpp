// The stored quest lists: whatever loads writes back a text that loads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/quest_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto quests = questDataFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!quests) return 0;
  const std::string text = questDataToText(*quests);
  const auto back = questDataFromText(text);
  if (!back || questDataToText(*back) != text) std::abort();
  return 0;
}
