/*
 * Lets a script answer a waiting picture picker and read the sent analytics events and the sign-in
 * flag; both fields ask the services again at each state report.
 */
#include "app/script_services.h"

#include "app/game_app.h"
#include "app/game_services.h"
#include "app/script_runner.h"
#include "platform/file_chooser.h"
#include "platform/platform.h"
#include "services/analytics.h"
#include "services/leaderboard_manager.h"

void RegisterServicesScriptCommands(ScriptRunner& runner) {
  // The answer a player gives the camera or gallery picker that is waiting.
  runner.addCommand("choose-file", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.rest.empty()) return "needs the path of a picture";
    auto& sources = r.app().services().pictureSources();
    // An earlier command must have opened the picker; without one waiting, the line fails and the
    // path is dropped.
    if (!sources.pending()) return "no picture picker is waiting for a file";
    sources.answer(std::filesystem::path(line.rest));
    r.platform().step(ScriptRunner::kFrame);
    return {};
  });
  runner.addStateField("analytics", [&runner] {
    platform::Json names = platform::Json::array();
    // Keeps the order and any repeats of sentEvents.
    for (const auto& name : runner.app().services().analytics().sentEvents()) names.push_back(name);
    return names;
  });
  runner.addStateField("cloud", [&runner] {
    return platform::Json{{"signedIn", runner.app().services().leaderboard().socialAuthenitcated()}};
  });
}
