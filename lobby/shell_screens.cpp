/*
 * Ties the names "Splash" and "Dashboard" to factories, each building a new screen for the scene
 * handed to it.
 */
#include "lobby/shell_screens.h"

#include <memory>

#include "lobby/dashboard.h"
#include "platform/screens.h"
#include "screens/splash.h"

void RegisterShellScreens(platform::ScreenManager& screens) {
  screens.registerScreen("Splash", [](platform::Scene& scene) { return std::make_unique<Splash>(scene); });
  screens.registerScreen("Dashboard", [](platform::Scene& scene) { return std::make_unique<Dashboard>(scene); });
}
