/*
 * Fills two popup slots of GS with templates for their concrete classes.
 */
#include "lobby/lobby_templates.h"

#include "lobby/rate_us.h"
#include "lobby/setting_ui.h"
#include "screens/templates.h"

void RegisterLobbyTemplates(GS& gs) {
  gs.SettingPrefeb = PopupTemplate<SettingUI>();
  gs.rateUsPrefeb = PopupTemplate<RateUs>();
}
