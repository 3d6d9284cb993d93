// The rules pages' popup template of GS: RulesPrefeb (RulesScript), registered at start.
#pragma once

class GS;

void RegisterRulesTemplate(GS& gs);
