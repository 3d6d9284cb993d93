// The lobby's popup templates of GS: SettingPrefeb (SettingUI) and
// rateUsPrefeb (RateUs), registered at start.
#pragma once

class GS;

void RegisterLobbyTemplates(GS& gs);
