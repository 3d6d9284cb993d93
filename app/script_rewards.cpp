/*
 * Adds the Hi-Lo screen's JSON, asked for anew at each state report.
 */
#include "app/script_rewards.h"

#include "app/script_runner.h"
#include "progression/ui/hilo_game_script.h"

void RegisterRewardScriptState(ScriptRunner& runner) {
  runner.addStateField("hilo", [] { return HiLoScriptState(); });
}
