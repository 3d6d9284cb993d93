// Where the match layer joins the shell. The match screen's code defines both
// functions in app/script_match_commands.cpp:
//   - RegisterMatchScreens registers the "Playing" screen;
//   - RegisterMatchScriptCommands adds the match's script commands
//     (runner.addCommand) and its part of `state` (runner.addStateField).
// Until that file exists, app/match_hooks.cpp supplies versions that do
// nothing (selected at compile time, so the tree links at every stage; in a
// build folder made before the file existed, touch app/match_hooks.cpp once).
#pragma once

namespace platform {
class ScreenManager;
}
class ScriptRunner;

void RegisterMatchScreens(platform::ScreenManager& screens);
void RegisterMatchScriptCommands(ScriptRunner& runner);
