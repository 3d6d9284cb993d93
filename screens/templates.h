// The popup templates of GS, registered at start: alertPrefeb (AlertUI),
// SettingPrefeb (SettingUI), RulesPrefeb (RulesScript), rateUsPrefeb (RateUs)
// and ChipsMc (the flying chip coin). Each builds under the parent it is
// given and starts its opening animation.
#pragma once

class GS;

void RegisterTemplates(GS& gs);
