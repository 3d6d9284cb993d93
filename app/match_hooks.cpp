#include "app/match_hooks.h"

// The match layer's own definitions replace these once its file is in the tree.
#if !__has_include("app/script_match_commands.cpp")
void RegisterMatchScreens(platform::ScreenManager&) {}
void RegisterMatchScriptCommands(ScriptRunner&) {}
#endif
