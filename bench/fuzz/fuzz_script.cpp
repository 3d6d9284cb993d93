// The script language: splitting lines into commands and words, and the
// number words (seconds, limits) the commands read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ScriptLine line = ScriptRunner::parse(text, 1);
  for (const auto& word : line.words) {
    double seconds = -1;
    if (ScriptRunner::parseSeconds(word, seconds) && !(seconds >= 0 && seconds <= ScriptRunner::kMaxSeconds)) std::abort();
    (void)ScriptRunner::looksLikeNumber(word);
  }
  return 0;
}
