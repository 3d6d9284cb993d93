// The game harness with the few questions the rewards tests ask: is a popup
// open by name, is a text on screen, and the player's chips now.
#pragma once

#include <string>

#include "game_harness.h"

class RewardsHarness : public GameHarness {
 protected:
  bool popupOpen(const std::string& name) {
    const platform::Json all = state();
    for (const auto& p : all["popups"])
      if (p == name) return true;
    return false;
  }
  bool textVisible(const std::string& text) { return runner->textVisible(text); }
  int64_t chips() { return gs()._profileInfo.myInfo->chip; }
};
