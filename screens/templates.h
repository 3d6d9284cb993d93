// Popup templates of GS. Each owner registers its own at start: the screens
// here register alertPrefeb (AlertUI) and ChipsMc (the flying chip coin); the
// lobby its settings and rate-us popups (RegisterLobbyTemplates), the rules
// pages theirs (RegisterRulesTemplate). Each builds under the parent it is
// given and starts its opening animation.
#pragma once

#include "platform/element.h"
#include "state/gs.h"

// A template that makes a `Popup` under the parent and opens it.
template <class Popup>
GS::Template PopupTemplate() {
  return [](platform::Element& parent) -> platform::Element& {
    auto& popup = parent.add<Popup>();
    popup.open();
    return popup;
  };
}

void RegisterTemplates(GS& gs);
