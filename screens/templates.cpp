#include "screens/templates.h"

#include "cards/ui/rules_script.h"
#include "lobby/rate_us.h"
#include "lobby/setting_ui.h"
#include "screens/alert_ui.h"
#include "screens/ui_kit.h"
#include "state/gs.h"

namespace {

template <class Popup>
GS::Template popupTemplate() {
  return [](platform::Element& parent) -> platform::Element& {
    auto& popup = parent.add<Popup>();
    popup.open();
    return popup;
  };
}

}  // namespace

void RegisterTemplates(GS& gs) {
  gs.alertPrefeb = popupTemplate<AlertUI>();
  gs.SettingPrefeb = popupTemplate<SettingUI>();
  gs.RulesPrefeb = popupTemplate<RulesScript>();
  gs.rateUsPrefeb = popupTemplate<RateUs>();
  gs.ChipsMc = [](platform::Element& parent) -> platform::Element& {
    return ui::MakePicture(parent, "ChipsMc", "ui/coin", {44, 44});
  };
}
