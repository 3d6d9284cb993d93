// Options of a platform that draws offscreen at 1280 x 720 with the shipped
// assets, silent and quiet: what the rendering tests start from.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace platform::testing {

inline PlatformOptions offscreenOptions(const std::filesystem::path& data) {
  PlatformOptions o;
  o.backend = PlatformOptions::Backend::Offscreen;
  o.dataDir = data;
  o.assetsDir = THOLA_ASSETS_DIR;
  o.sound = false;
  o.quietLog = true;
  return o;
}

}  // namespace platform::testing
