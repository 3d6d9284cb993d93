// Where the match layer joins the shell. The match screen's code defines both
// functions in app/script_match_commands.cpp:
//   - RegisterMatchScreens registers the "Playing" screen;
//   - RegisterMatchScriptCommands adds the match's script commands
//     (runner.addCommand) and its part of `state` (runner.addStateField).
#pragma once

namespace platform {
class ScreenManager;
}
class ScriptRunner;

void RegisterMatchScreens(platform::ScreenManager& screens);
void RegisterMatchScriptCommands(ScriptRunner& runner);
