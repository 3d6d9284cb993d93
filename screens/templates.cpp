/*
 * Fills two template slots of GS: the alert, opened on creation, and a plain coin picture.
 */
#include "screens/templates.h"

#include "screens/alert_ui.h"
#include "screens/ui_kit.h"

void RegisterTemplates(GS& gs) {
  gs.alertPrefeb = PopupTemplate<AlertUI>();
  gs.ChipsMc = [](platform::Element& parent) -> platform::Element& {
    return ui::MakePicture(parent, "ChipsMc", "ui/coin", {44, 44});
  };
}
