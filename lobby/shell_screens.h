// The shell's screens: "Splash" and "Dashboard".
#pragma once

namespace platform {
class ScreenManager;
}

void RegisterShellScreens(platform::ScreenManager& screens);
