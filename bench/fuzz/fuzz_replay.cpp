// A kept replay as the disk may hold it (rules::ReadReplay): never a crash,
// and a replay that holds plays out consistently: every card is in a hand,
// on the table or discarded at each trick, each trick's winner threw into it,
// and the same text reads the same again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cards/card.h"
#include "cards/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rules::ReplayRead read = rules::ReadReplay(text);
  if (!read.timeline) {
    if (read.why.empty()) std::abort();
    return 0;
  }
  const rules::ReplayTimeline& t = *read.timeline;
  if (static_cast<int32_t>(t.tricks.size()) != t.result.tricks) std::abort();
  size_t discarded = 0;
  for (const rules::ReplayTrick& trick : t.tricks) {
    if (trick.throws.empty() || trick.hands.size() != static_cast<size_t>(t.result.seats)) std::abort();
    size_t held = trick.throws.size();
    for (const auto& hand : trick.hands) held += hand.size();
    if (held + discarded != rules::kDeckSize) std::abort();
    bool winnerThrew = false;
    for (const auto& thrown : trick.throws) winnerThrew = winnerThrew || thrown.seat == trick.winner;
    if (!winnerThrew || (trick.pickedUp && !trick.thola)) std::abort();
    if (!trick.pickedUp) discarded += trick.throws.size();
  }
  const rules::ReplayRead again = rules::ReadReplay(text);
  if (!again.timeline || again.timeline->result.finish != t.result.finish) std::abort();
  return 0;
}
