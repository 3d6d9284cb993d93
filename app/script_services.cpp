#include "app/script_services.h"

#include "app/game_app.h"
#include "app/game_services.h"
#include "app/script_runner.h"
#include "services/analytics.h"
#include "services/leaderboard_manager.h"

void RegisterServicesScriptCommands(ScriptRunner& runner) {
  runner.addStateField("analytics", [&runner] {
    platform::Json names = platform::Json::array();
    for (const auto& name : runner.app().services().analytics().sentEvents()) names.push_back(name);
    return names;
  });
  runner.addStateField("cloud", [&runner] {
    return platform::Json{{"signedIn", runner.app().services().leaderboard().socialAuthenitcated()}};
  });
}
