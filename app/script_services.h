// The script's view of the phone services: `state` gains "analytics" (the
// names of the events sent in this run, in order) and "cloud" {"signedIn"};
// `choose-file PATH` answers the picture picker that is waiting (the gallery).
#pragma once

class ScriptRunner;

void RegisterServicesScriptCommands(ScriptRunner& runner);
