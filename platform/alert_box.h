// A system alert box for the moments before the game has a window of its own
// (a start that cannot go on). False when no display can show one.
#pragma once

#include <string>

namespace platform {

bool showAlertBox(const std::string& title, const std::string& message);

}  // namespace platform
