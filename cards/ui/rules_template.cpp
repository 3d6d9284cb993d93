/*
 * Fills one GS field, so whatever reads RulesPrefeb must run afterwards.
 */
#include "cards/ui/rules_template.h"

#include "cards/ui/rules_script.h"
#include "screens/templates.h"

void RegisterRulesTemplate(GS& gs) { gs.RulesPrefeb = PopupTemplate<RulesScript>(); }
