// The rewards screens' part of the script `state`: `hilo` {stage, card,
// remaining, stake} while the Hi-Lo screen is open ({"stage": "closed"} otherwise).
#pragma once

class ScriptRunner;

void RegisterRewardScriptState(ScriptRunner& runner);
