// The script's `state` part of the promotions: {"moreGames": entries of the
// more-games list, "offers": offers read}.
#pragma once

class ScriptRunner;

void RegisterPromotionState(ScriptRunner& runner);
