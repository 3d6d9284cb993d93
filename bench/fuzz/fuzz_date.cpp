// The stored date text: a date that parses formats back to text that parses the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto date = platform::LocalDateTime::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!date) return 0;
  const auto back = platform::LocalDateTime::parse(date->format());
  if (!back || back->format() != date->format()) std::abort();
  return 0;
}
